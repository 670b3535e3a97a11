// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
#include "sample_quantizer.h"

#include <cmath>

SampleQuantizer::SampleQuantizer(int bits, bool ditherOn)
    : shift(32 - bits),
      scale(std::ldexp(1.0, bits - 1)),
      lowest(-std::ldexp(1.0, bits - 1)),
      highest(std::ldexp(1.0, bits - 1) - 1.0),
      dither(ditherOn) {}

double SampleQuantizer::uniform() {
    // xorshift64*: fast, and the same sequence on every run.
    state ^= state >> 12;
    state ^= state << 25;
    state ^= state >> 27;
    return static_cast<double>((state * 0x2545F4914F6CDD1DULL) >> 11) / 9007199254740992.0;
}

int32_t SampleQuantizer::quantize(float sample) {
    double value = static_cast<double>(sample) * scale;
    if (dither) value += uniform() - uniform();
    value = std::nearbyint(value);
    if (value > highest || value < lowest) {
        ++clippedCount;
        value = value > highest ? highest : lowest;
    }
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<int32_t>(value)) << shift);
}
