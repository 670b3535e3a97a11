// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// The natural logarithm of a positive, normal, finite double as the sum of
// two doubles, within 2^-58 of the true value (absolute) wherever the
// logarithm lies in -745..710: a 128-entry table step and a degree-8
// polynomial, the table's logarithms held to about 2^-64. A plain double
// logarithm of the compressor's levels (up to about 150 in size) is only good
// to 2^-47; the log-domain attack needs the difference of two of them to
// about 2^-52.
#pragma once

#include <cmath>
#include <cstdint>

#include "base_two.h"  // the table size
#include "float_bits.h"

// high + low, with |low| at most half an ulp of high.
struct LogPair {
    double high;
    double low;
};

namespace log_pair {

// One table step's entries side by side, so that four steps' entries come
// in four loads.
struct alignas(32) TableStep {
    double inverse;       // 1 / (1 + i / 128), rounded
    double inverseError;  // and what the rounding left out
    double logHigh;       // ln(1 + i / 128), split in two
    double logLow;
};

struct Tables {
    TableStep step[base2::kTableSize];
};
extern const Tables kTables;

// ln 2 with its last 11 bits clear (so e ln2High is exact for any binary
// exponent e), and the rest.
constexpr double kLn2High = 0x1.62e42fefa3800p-1;
constexpr double kLn2Low = 0x1.ef35793c76730p-45;

// a + b as a sum and its exact rounding error (any magnitudes).
inline LogPair twoSum(double a, double b) {
    const double sum = a + b;
    const double bPart = sum - a;
    return {sum, (a - (sum - bPart)) + (b - bPart)};
}

}  // namespace log_pair

// Meant to be inlined into code built for fused multiply-adds (the
// log-domain attack's, target("avx2,fma")); elsewhere std::fma is a slow,
// though exact, call.
__attribute__((always_inline)) inline LogPair naturalLogPair(double x) {
    using namespace log_pair;
    constexpr uint64_t kMantissa = (uint64_t{1} << 52) - 1;
    const uint64_t bits = doubleBits(x);
    const int exponent = static_cast<int>(bits >> 52) - 1023;
    const uint32_t i = static_cast<uint32_t>(bits >> (52 - base2::kTableBits)) & (base2::kTableSize - 1);
    // x = 2^exponent z, 1 <= z < 2, start = 1 + i/128 <= z: r = z / start - 1
    // lies in [0, 2^-7), off by at most 2^-60 (the rounding of the inverse
    // and of the fused step).
    const double z = doubleFromBits((bits & kMantissa) | (uint64_t{1023} << 52));
    const double r = std::fma(z, kTables.step[i].inverse, -1.0) + kTables.step[i].inverseError * z;
    // ln(1 + r) - r through r^8; the first term left out is below 2^-66.
    const double r2 = r * r;
    const double low = (-1.0 / 2 + r * (1.0 / 3)) + r2 * (-1.0 / 4 + r * (1.0 / 5));
    const double high = (-1.0 / 6 + r * (1.0 / 7)) + r2 * (-1.0 / 8);
    const double series = r2 * (low + (r2 * r2) * high);
    // e ln2 + ln(start) + r + series, the large parts summed exactly.
    const double e = static_cast<double>(exponent);
    const LogPair lead = twoSum(e * kLn2High, kTables.step[i].logHigh);
    const LogPair withR = twoSum(lead.high, r);
    const double rest = ((lead.low + withR.low) + series) + (e * kLn2Low + kTables.step[i].logLow);
    return twoSum(withR.high, rest);
}

#if defined(__x86_64__)
#include <immintrin.h>

namespace log_pair {

__attribute__((target("avx2,fma"), always_inline)) inline __m256d plusTimes(double a, __m256d r, double b) {
    return _mm256_add_pd(_mm256_set1_pd(a), _mm256_mul_pd(r, _mm256_set1_pd(b)));
}

__attribute__((target("avx2,fma"), always_inline)) inline void twoSums(__m256d a, __m256d b, __m256d& sum,
                                                                       __m256d& error) {
    sum = _mm256_add_pd(a, b);
    const __m256d bPart = _mm256_sub_pd(sum, a);
    error = _mm256_add_pd(_mm256_sub_pd(a, _mm256_sub_pd(sum, bPart)), _mm256_sub_pd(b, bPart));
}

}  // namespace log_pair

// naturalLogPair of four values at once, for code built with
// target("avx2,fma"): the same steps in the four lanes of a register.
__attribute__((target("avx2,fma"), always_inline)) inline void naturalLogPairs(__m256d x, __m256d& high, __m256d& low) {
    using namespace log_pair;
    const __m256i bits = _mm256_castpd_si256(x);
    // The biased exponent as a double, by the bits of 2^52 + it.
    const __m256i biased = _mm256_srli_epi64(bits, 52);
    const __m256d e =
        _mm256_sub_pd(_mm256_castsi256_pd(_mm256_or_si256(biased, _mm256_set1_epi64x(0x4330000000000000))),
                      _mm256_set1_pd(0x1p52 + 1023.0));
    const __m256i i =
        _mm256_and_si256(_mm256_srli_epi64(bits, 52 - base2::kTableBits), _mm256_set1_epi64x(base2::kTableSize - 1));
    const __m256d z = _mm256_castsi256_pd(_mm256_or_si256(
        _mm256_and_si256(bits, _mm256_set1_epi64x((int64_t{1} << 52) - 1)), _mm256_set1_epi64x(int64_t{1023} << 52)));
    // The four lanes' table steps, loaded whole and transposed.
    int64_t index[4];
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(index), i);
    const __m256d s0 = _mm256_load_pd(&kTables.step[index[0]].inverse);
    const __m256d s1 = _mm256_load_pd(&kTables.step[index[1]].inverse);
    const __m256d s2 = _mm256_load_pd(&kTables.step[index[2]].inverse);
    const __m256d s3 = _mm256_load_pd(&kTables.step[index[3]].inverse);
    const __m256d first01 = _mm256_unpacklo_pd(s0, s1), second01 = _mm256_unpackhi_pd(s0, s1);
    const __m256d first23 = _mm256_unpacklo_pd(s2, s3), second23 = _mm256_unpackhi_pd(s2, s3);
    const __m256d inverse = _mm256_permute2f128_pd(first01, first23, 0x20);
    const __m256d inverseError = _mm256_permute2f128_pd(second01, second23, 0x20);
    const __m256d logStartHigh = _mm256_permute2f128_pd(first01, first23, 0x31);
    const __m256d logStartLow = _mm256_permute2f128_pd(second01, second23, 0x31);
    const __m256d r = _mm256_add_pd(_mm256_fmadd_pd(z, inverse, _mm256_set1_pd(-1.0)), _mm256_mul_pd(inverseError, z));
    const __m256d r2 = _mm256_mul_pd(r, r);
    const __m256d lowTerms =
        _mm256_add_pd(plusTimes(-1.0 / 2, r, 1.0 / 3), _mm256_mul_pd(r2, plusTimes(-1.0 / 4, r, 1.0 / 5)));
    const __m256d highTerms =
        _mm256_add_pd(plusTimes(-1.0 / 6, r, 1.0 / 7), _mm256_mul_pd(r2, _mm256_set1_pd(-1.0 / 8)));
    const __m256d series = _mm256_mul_pd(r2, _mm256_add_pd(lowTerms, _mm256_mul_pd(_mm256_mul_pd(r2, r2), highTerms)));
    __m256d leadHigh, leadLow, withRHigh, withRLow;
    twoSums(_mm256_mul_pd(e, _mm256_set1_pd(kLn2High)), logStartHigh, leadHigh, leadLow);
    twoSums(leadHigh, r, withRHigh, withRLow);
    const __m256d rest = _mm256_add_pd(_mm256_add_pd(_mm256_add_pd(leadLow, withRLow), series),
                                       _mm256_add_pd(_mm256_mul_pd(e, _mm256_set1_pd(kLn2Low)), logStartLow));
    twoSums(withRHigh, rest, high, low);
}
#endif
