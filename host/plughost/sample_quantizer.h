// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// Float samples to integers of 16 or 24 bits: scaled so that full scale is
// 2^(bits-1), with optional TPDF dither (two uniform draws of one step each),
// rounded to the nearest step and clipped to the range, counting every sample
// that had to be clipped. The dither's random sequence is fixed, so the same
// render gives the same bytes.
#pragma once

#include <cstdint>

class SampleQuantizer {
public:
    SampleQuantizer(int bits, bool dither);
    // The sample as a left-aligned 32-bit integer (what libsndfile's int
    // writer takes for every PCM width).
    int32_t quantize(float sample);
    int64_t clipped() const { return clippedCount; }

private:
    double uniform();  // 0..1

    int shift;
    double scale, lowest, highest;
    bool dither;
    uint64_t state = 0x2545F4914F6CDD1DULL;
    int64_t clippedCount = 0;
};
