// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
#include "envelope_attack.h"

#if defined(KELBRIN_LOG_DOMAIN_ATTACK)
__attribute__((target("avx2,fma"))) void PieceLogs::fill(const float* left, const float* right, int32_t frames) {
    int32_t i = 0;
    for (; i + 4 <= frames; i += 4) {
        const __m256d x = detectorInputs(left + i, right + i);
        __m256d high, low;
        naturalLogPairs(x, high, low);
        _mm256_storeu_pd(input + i, x);
        _mm256_storeu_pd(inputHigh + i, high);
        _mm256_storeu_pd(inputLow + i, low);
    }
    for (; i < frames; ++i) {
        input[i] = detectorInput(left[i], right[i]);
        const LogPair logPair = naturalLogPair(input[i]);
        inputHigh[i] = logPair.high;
        inputLow[i] = logPair.low;
    }
    i = 0;
    for (; i + 5 <= frames; i += 4) {
        const __m256d high = _mm256_loadu_pd(inputHigh + i), nextHigh = _mm256_loadu_pd(inputHigh + i + 1);
        const __m256d low = _mm256_loadu_pd(inputLow + i), nextLow = _mm256_loadu_pd(inputLow + i + 1);
        __m256d step, error;
        log_pair::twoSums(nextHigh, _mm256_xor_pd(high, _mm256_set1_pd(-0.0)), step, error);
        _mm256_storeu_pd(stepHigh + i, step);
        _mm256_storeu_pd(stepLow + i, _mm256_add_pd(error, _mm256_sub_pd(nextLow, low)));
    }
    for (; i + 1 < frames; ++i) {
        const LogPair high = log_pair::twoSum(inputHigh[i + 1], -inputHigh[i]);
        stepHigh[i] = high.high;
        stepLow[i] = high.low + (inputLow[i + 1] - inputLow[i]);
    }
}
#endif
