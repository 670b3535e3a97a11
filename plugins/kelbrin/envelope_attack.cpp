// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
#include "envelope_attack.h"

#if defined(KELBRIN_LOG_DOMAIN_ATTACK)
__attribute__((target("avx2,fma"))) void PieceLogs::fill(const float* left, const float* right, int32_t frames) {
    int32_t i = 0;
    for (; i + 4 <= frames; i += 4) {
        __m256d high, low;
        naturalLogPairs(detectorInputs(left + i, right + i), high, low);
        _mm256_store_pd(inputHigh + i, high);
        _mm256_store_pd(inputLow + i, low);
    }
    for (; i < frames; ++i) {
        const LogPair logPair = naturalLogPair(detectorInput(left[i], right[i]));
        inputHigh[i] = logPair.high;
        inputLow[i] = logPair.low;
    }
    for (i = 0; i + 1 < frames; ++i) {
        const LogPair high = log_pair::twoSum(inputHigh[i + 1], -inputHigh[i]);
        stepHigh[i] = high.high;
        stepLow[i] = high.low + (inputLow[i + 1] - inputLow[i]);
    }
}
#endif
