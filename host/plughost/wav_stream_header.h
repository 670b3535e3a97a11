// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// The header of a WAV file written as a stream: the RIFF and data sizes say
// "unknown" (0xFFFFFFFF), since a stream cannot go back to fill them in;
// readers then take the data up to the end of the stream.
#pragma once

#include <cstdint>
#include <vector>

// `bits` is 16, 24 or 32; 32 means float samples.
std::vector<uint8_t> streamingWavHeader(int sampleRate, int channels, int bits);
