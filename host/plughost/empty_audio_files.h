// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// Files holding no samples, for the types libsndfile gets wrong without any:
// it writes nothing at all for FLAC (a file no reader opens), and a float
// AIFF (AIFC) whose header, rewritten without its PEAK chunk, leaves a stray
// chunk that reads as four frames.
#pragma once

#include <cstdint>
#include <vector>

// "fLaC" and one STREAMINFO block.
std::vector<uint8_t> emptyFlacFile(int sampleRate, int channels, int bits);

// FORM AIFC with FVER, COMM (32-bit float, "FL32") and an empty SSND.
std::vector<uint8_t> emptyFloatAiffFile(int sampleRate, int channels);
