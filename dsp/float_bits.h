// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// Bit-level helpers for floats and doubles, the one home of such code:
// bit casts, the flush of zero and subnormal results to +0 (scalar and for
// an SSE register), and rounding a double to float precision on its bits by
// a named tie rule. Each fast form states what it equals; tests/dsp proves
// it (float_bits_test.cpp).
#pragma once

#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// ---- bit casts ----

inline uint64_t doubleBits(double value) {
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

inline double doubleFromBits(uint64_t bits) {
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

inline uint32_t floatBits(float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

inline float floatFromBits(uint32_t bits) {
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// ---- flush of zero and subnormal results ----

// A 32-bit value whose exponent field (mask 0x7f800000) is all zero becomes +0.
inline float flushSubnormal(float value) { return (floatBits(value) & 0x7f800000u) == 0 ? 0.0f : value; }

#if defined(__SSE2__)
// flushSubnormal in every lane of an SSE register.
inline __m128 flushSubnormals(__m128 values) {
    const __m128i field = _mm_and_si128(_mm_castps_si128(values), _mm_set1_epi32(0x7f800000));
    return _mm_andnot_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(field, _mm_setzero_si128())), values);
}
#endif

// ---- rounding a double to float precision, kept in a double ----
//
// Round to nearest, ties to even: the rule of a float conversion. From the
// smallest normal float up to FLT_MAX the result has the same bits as
// static_cast<double>(static_cast<float>(x)); below that range the float grid
// is coarser and callers convert instead. Working on the bits keeps a value
// that is fed back (a filter's output, a stored gain) in a double, with an
// integer add and mask in place of two conversions.

namespace float_rounding {

// A float keeps 23 of the double's 52 fraction bits: 29 are dropped.
constexpr int kDroppedBits = 29;
constexpr uint64_t kHalfUnitLess = (uint64_t{1} << (kDroppedBits - 1)) - 1;  // just below half the lowest kept bit
constexpr uint64_t kKeptBits = ~((uint64_t{1} << kDroppedBits) - 1);
constexpr double kSmallestNormal = 0x1p-126;

}  // namespace float_rounding

// The bits of a double rounded to float precision, ties to even: just below
// half a unit is added, plus one where the lowest kept bit is set (so an
// exact tie carries only towards the even neighbour), and the dropped bits
// are cleared. A carry into the exponent gives the next power of two.
inline uint64_t floatRoundedBitsTiesToEven(uint64_t bits) {
    using namespace float_rounding;
    return (bits + kHalfUnitLess + ((bits >> kDroppedBits) & 1)) & kKeptBits;
}

#if defined(__SSE2__)
// The same on the two doubles of an SSE register.
inline __m128i floatRoundedBitsTiesToEven(__m128i bits) {
    using namespace float_rounding;
    const __m128i lowestKept = _mm_and_si128(_mm_srli_epi64(bits, kDroppedBits), _mm_set1_epi64x(1));
    const __m128i rounded = _mm_add_epi64(_mm_add_epi64(bits, _mm_set1_epi64x(int64_t(kHalfUnitLess))), lowestKept);
    return _mm_and_si128(rounded, _mm_set1_epi64x(int64_t(kKeptBits)));
}
#endif

// x rounded to float precision, ties to even; for |x| from the smallest
// normal float up to FLT_MAX (and zero).
inline double roundedToFloatTiesToEven(double x) { return doubleFromBits(floatRoundedBitsTiesToEven(doubleBits(x))); }
