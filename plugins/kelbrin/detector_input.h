// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// The compressor's detector input for one frame: the louder channel (stereo
// link) in detector units, linear amplitude x 65536 plus 1e-6, so that full
// scale sits at log2 = 16 and silence keeps a logarithm. A NaN or an
// infinity counts as the largest float, so that it cannot poison the
// envelope; as in std::max(|left|, |right|), a NaN on the right is passed
// over where the left is a number.
//
// Which channel is louder is random for most signals, so with SSE2 the
// choice is made on the bits with masks rather than by branches.
#pragma once

#include <algorithm>
#include <cfloat>
#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace detector_input {

constexpr double kFullScale = 65536.0;  // detector units of amplitude 1
constexpr double kLevelOffset = 1e-6;   // keeps every level positive

}  // namespace detector_input

#if defined(__SSE2__)
namespace detector_input {

// Four frames' louder magnitudes, on the bits: magnitudes compare as their
// bits do, and a magnitude above the infinity's bits is a NaN.
inline __m128 louderMagnitudes(__m128 left, __m128 right) {
    const __m128i magnitude = _mm_set1_epi32(0x7fffffff);
    const __m128i l = _mm_and_si128(_mm_castps_si128(left), magnitude);
    const __m128i r = _mm_and_si128(_mm_castps_si128(right), magnitude);
    const __m128i rightLouder = _mm_andnot_si128(_mm_cmpgt_epi32(r, _mm_set1_epi32(0x7f800000)), _mm_cmpgt_epi32(r, l));
    const __m128i louder = _mm_or_si128(_mm_and_si128(rightLouder, r), _mm_andnot_si128(rightLouder, l));
    const __m128i beyond = _mm_cmpgt_epi32(louder, _mm_set1_epi32(0x7f7fffff));  // inf or NaN
    return _mm_castsi128_ps(
        _mm_or_si128(_mm_and_si128(beyond, _mm_set1_epi32(0x7f7fffff)), _mm_andnot_si128(beyond, louder)));
}

}  // namespace detector_input
#endif

inline double detectorInput(float left, float right) {
    using detector_input::kFullScale;
    using detector_input::kLevelOffset;
#if defined(__SSE2__)
    const __m128 peak = detector_input::louderMagnitudes(_mm_set_ss(left), _mm_set_ss(right));
    return static_cast<double>(_mm_cvtss_f32(peak)) * kFullScale + kLevelOffset;
#else
    float peak = std::max(std::fabs(left), std::fabs(right));
    if (!(peak <= FLT_MAX)) peak = FLT_MAX;
    return static_cast<double>(peak) * kFullScale + kLevelOffset;
#endif
}

#if defined(__x86_64__)
#include <immintrin.h>

// detectorInput of four frames at once, for code built with
// target("avx2,fma").
__attribute__((target("avx2,fma"), always_inline)) inline __m256d detectorInputs(const float* left,
                                                                                 const float* right) {
    const __m128 peak = detector_input::louderMagnitudes(_mm_loadu_ps(left), _mm_loadu_ps(right));
    return _mm256_add_pd(_mm256_mul_pd(_mm256_cvtps_pd(peak), _mm256_set1_pd(detector_input::kFullScale)),
                         _mm256_set1_pd(detector_input::kLevelOffset));
}
#endif
