// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// The compressor's detector input for one frame: the louder channel (stereo
// link) in detector units, linear amplitude x 65536 plus 1e-6, so that full
// scale sits at log2 = 16 and silence keeps a logarithm. A NaN or an
// infinity counts as the largest float, so that it cannot poison the
// envelope; as in std::max(|left|, |right|), a NaN on the right is passed
// over where the left is a number.
//
// Which channel is louder is random for most signals, so the choice takes
// no branch: a comparison whose result is one of its operands is a max
// (maxss, maxps); only the rare non-finite peak branches.
#pragma once

#include <cfloat>
#include <cmath>

namespace detector_input {

constexpr double kFullScale = 65536.0;  // detector units of amplitude 1
constexpr double kLevelOffset = 1e-6;   // keeps every level positive

}  // namespace detector_input

inline double detectorInput(float left, float right) {
    const float l = std::fabs(left);
    const float r = std::fabs(right);
    const float louder = r > l ? r : l;                      // one maxss; a NaN on the right is passed over
    const float peak = louder < FLT_MAX ? louder : FLT_MAX;  // a NaN or an infinity as the largest float
    return static_cast<double>(peak) * detector_input::kFullScale + detector_input::kLevelOffset;
}

#if defined(__x86_64__)
#include <immintrin.h>

namespace detector_input {

// Four frames' louder magnitudes: max takes its second operand where
// either is a NaN, so a NaN on the right is passed over and one on the left
// goes on, to become the largest float, as an infinity does, in min.
inline __m128 louderMagnitudes(__m128 left, __m128 right) {
    const __m128 magnitude = _mm_castsi128_ps(_mm_set1_epi32(0x7fffffff));
    const __m128 louder = _mm_max_ps(_mm_and_ps(right, magnitude), _mm_and_ps(left, magnitude));
    return _mm_min_ps(louder, _mm_set1_ps(FLT_MAX));
}

}  // namespace detector_input

// detectorInput of four frames at once, for code built with
// target("avx2,fma").
__attribute__((target("avx2,fma"), always_inline)) inline __m256d detectorInputs(const float* left,
                                                                                 const float* right) {
    const __m128 peak = detector_input::louderMagnitudes(_mm_loadu_ps(left), _mm_loadu_ps(right));
    return _mm256_add_pd(_mm256_mul_pd(_mm256_cvtps_pd(peak), _mm256_set1_pd(detector_input::kFullScale)),
                         _mm256_set1_pd(detector_input::kLevelOffset));
}
#endif
