// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// The biquad's sum, taken in double, becomes a 32-bit output here: rounded
// to float precision (ties to even, as a conversion rounds) and flushed to
// +0 when the float would be zero or subnormal. From the smallest normal
// float up the rounding works on the bits of the double, so the result stays
// a double and the feedback path needs no conversion; below, where the float
// grid is coarser, the conversion itself decides between the smallest
// normal float and the flush.
#pragma once

#include <cfenv>
#include <cmath>

#include "denormal_guard.h"
#include "float_bits.h"

inline double roundedToFloat(double sum) {
    if (!(std::fabs(sum) >= float_rounding::kSmallestNormal))  // also NaN
        return flushSubnormal(static_cast<float>(sum));
    return roundedToFloatTiesToEven(sum);
}

// Whether float conversions round to nearest, ties to even, as they do
// unless a caller changed the rounding mode: then roundedToFloat is one
// conversion and the flush (roundedToFloatsByConversion), with the same
// result.
inline bool conversionsRoundToNearest() {
#if defined(SUITE_HAS_MXCSR)
    return (_mm_getcsr() & 0x6000u) == 0;  // the rounding control field
#else
    return std::fegetround() == FE_TONEAREST;
#endif
}

#if defined(__SSE2__)
// roundedToFloat on both lanes of `sums`, where conversionsRoundToNearest():
// the floats in lanes 0 and 1 (lanes 2 and 3 zero).
inline __m128 roundedToFloatsByConversion(__m128d sums) { return flushSubnormals(_mm_cvtpd_ps(sums)); }
#endif
