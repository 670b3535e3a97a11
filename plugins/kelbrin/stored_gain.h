// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// The gain as the compressor stores it for the next frame's automatic
// release, static_cast<float>(gain), held in a double. From the smallest
// normal float up the rounding (to nearest, ties to even) is done on the
// bits in a vector register, a few cycles sooner than the two conversions,
// which the automatic release waits for.
#pragma once

#include <cfloat>

#include "float_bits.h"
#include "plain_formulas.h"

inline double storedGainOf(double gain) {
#if defined(__SSE2__)
    if (!kPlainFormulas && gain >= float_rounding::kSmallestNormal && gain <= static_cast<double>(FLT_MAX)) {
        const __m128i bits = floatRoundedBitsTiesToEven(_mm_castpd_si128(_mm_set_sd(gain)));
        return _mm_cvtsd_f64(_mm_castsi128_pd(bits));
    }
#endif
    return static_cast<float>(gain);
}
