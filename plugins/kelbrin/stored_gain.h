// The gain as the compressor stores it for the next frame's automatic
// release, static_cast<float>(gain), held in a double. From the smallest
// normal float up the rounding (to nearest, ties to even) is done on the
// bits in a vector register, a few cycles sooner than the two conversions,
// which the automatic release waits for.
#pragma once

#include <cfloat>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

inline double storedGainOf(double gain) {
#if defined(__SSE2__)
    if (gain >= 0x1p-126 && gain <= static_cast<double>(FLT_MAX)) {
        const __m128i bits = _mm_castpd_si128(_mm_set_sd(gain));
        const __m128i lowestKept = _mm_and_si128(_mm_srli_epi64(bits, 29), _mm_set1_epi64x(1));
        const __m128i rounded = _mm_add_epi64(_mm_add_epi64(bits, _mm_set1_epi64x(0x0FFFFFFF)), lowestKept);
        return _mm_cvtsd_f64(_mm_castsi128_pd(_mm_and_si128(rounded, _mm_set1_epi64x(~int64_t{0x1FFFFFFF}))));
    }
#endif
    return static_cast<float>(gain);
}
