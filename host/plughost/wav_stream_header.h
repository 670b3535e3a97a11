// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// The header of every WAV file plughost writes, for a stream or a file alike:
// RIFF, a 28-byte JUNK chunk, fmt (WAVE_FORMAT_EXTENSIBLE for float samples,
// with a fact chunk, as readers expect of a non-PCM format; plain PCM for
// integers), then data. A stream cannot go back, so its sizes say "unknown"
// (0xFFFFFFFF; the fact chunk's frames 0) and readers take the data up to
// the end. A file gets the same
// header again at the end with its sizes filled in: as a plain WAV while they
// fit in 32 bits, else as RF64, the JUNK chunk becoming its ds64 chunk. Both
// forms have the same length, so the samples never move.
#pragma once

#include <cstdint>
#include <vector>

// `bits` is 16, 24 or 32; 32 means float samples. `dataBytes` < 0: unknown.
std::vector<uint8_t> wavHeader(int sampleRate, int channels, int bits, int64_t dataBytes);

// wavHeader with the sizes unknown.
std::vector<uint8_t> streamingWavHeader(int sampleRate, int channels, int bits);
