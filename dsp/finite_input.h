// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// Non-finite input samples (NaN, +inf, -inf) from a faulty source upstream.
// Left alone they enter delay lines, filter histories and feedback paths and
// stay there: one bad sample would silence an instance for good. The
// framework takes them as 0 before any engine sees them; finite samples pass
// unchanged.
#pragma once

#include <cstdint>

#include "float_bits.h"

// True when every one of the n samples is finite. Integer steps only, so it
// vectorises with plain SSE2: an exponent field of all ones (0x7f800000)
// plus its lowest bit carries into the sign position.
inline bool allFinite(const float* samples, int32_t n) {
    uint32_t carries = 0;
    for (int32_t i = 0; i < n; ++i) carries |= (floatBits(samples[i]) & 0x7f800000u) + 0x00800000u;
    return (carries & 0x80000000u) == 0;
}

// allFinite of two channels of n samples each, in one loop.
inline bool allFinite(const float* left, const float* right, int32_t n) {
    uint32_t carries = 0;
    for (int32_t i = 0; i < n; ++i) {
        carries |= (floatBits(left[i]) & 0x7f800000u) + 0x00800000u;
        carries |= (floatBits(right[i]) & 0x7f800000u) + 0x00800000u;
    }
    return (carries & 0x80000000u) == 0;
}

// Copies n samples, a non-finite one as 0.
inline void copyFinite(const float* from, float* to, int32_t n) {
    for (int32_t i = 0; i < n; ++i) to[i] = (floatBits(from[i]) & 0x7f800000u) == 0x7f800000u ? 0.0f : from[i];
}
