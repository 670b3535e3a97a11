// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// Base-2 logarithm and power in double precision, inlined for the per-frame
// gain law: each is a 128-entry table step and a short polynomial, with the
// exponent handled on the bits. log2 stays within 1.5 x 2^-52 of the true
// value times max(1, |log2 x|) (an absolute bound near x = 1, where the gain
// law only ever takes differences), exp2 within 1.5 x 2^-52 relative: far
// below what a float gain can show. log2 of a power of two and exp2 of an
// integer are exact.
#pragma once

#include <cstdint>
#include <cstring>

#include "float_bits.h"

namespace base2 {

constexpr int kTableBits = 7;
constexpr int kTableSize = 1 << kTableBits;

struct Tables {
    double inverse[kTableSize];   // 1 / (1 + i / 128)
    double logStart[kTableSize];  // log2(1 + i / 128)
    double power[kTableSize];     // 2^(i / 128)
};
extern const Tables kTables;

// log2 x for a positive, normal, finite x (nothing else is checked).
inline double log2(double x) {
    constexpr uint64_t kMantissa = (uint64_t{1} << 52) - 1;
    const uint64_t bits = doubleBits(x);
    const int exponent = static_cast<int>(bits >> 52) - 1023;
    const uint32_t i = static_cast<uint32_t>(bits >> (52 - kTableBits)) & (kTableSize - 1);
    // x = 2^exponent z with 1 <= z < 2; z - (1 + i/128) is exact (same binade).
    const double z = doubleFromBits((bits & kMantissa) | (uint64_t{1023} << 52));
    const double start = doubleFromBits(doubleBits(z) & ~((uint64_t{1} << (52 - kTableBits)) - 1));  // 1 + i/128
    const double r = (z - start) * kTables.inverse[i];                                               // 0 <= r < 2^-7
    // ln(1 + r) through r^7; the first term left out is below 2e-18.
    const double r2 = r * r;
    const double low = r2 * (-1.0 / 2 + r * (1.0 / 3));
    const double high = (-1.0 / 4 + r * (1.0 / 5)) + r2 * (-1.0 / 6 + r * (1.0 / 7));
    const double ln = r + (low + (r2 * r2) * high);
    constexpr double kInverseLn2 = 1.4426950408889634074;
    return (static_cast<double>(exponent) + kTables.logStart[i]) + ln * kInverseLn2;
}

// 2^x for -1000 <= x <= 1000 (nothing else is checked).
inline double exp2(double x) {
    // Adding 1.5 x 2^45 rounds x to a multiple of 1/128: the low mantissa
    // bits then hold 2^51 + round(128 x), and subtracting it back is exact.
    constexpr double kShift = 0x1.8p45;
    const double shifted = x + kShift;
    const double r = x - (shifted - kShift);  // |r| <= 1/256, exact
    const int64_t n = static_cast<int64_t>(doubleBits(shifted) & ((uint64_t{1} << 52) - 1)) - (int64_t{1} << 51);
    const uint32_t i = static_cast<uint32_t>(n) & (kTableSize - 1);
    const int64_t whole = (n - static_cast<int64_t>(i)) / kTableSize;
    const double scale = doubleFromBits(doubleBits(kTables.power[i]) + (static_cast<uint64_t>(whole) << 52));
    // 2^r - 1 through r^5; the first term left out is below 1e-18.
    constexpr double c1 = 0.69314718055994530942;
    constexpr double c2 = 0.24022650695910071233;
    constexpr double c3 = 0.055504108664821579953;
    constexpr double c4 = 0.0096181291076284771620;
    constexpr double c5 = 0.0013333558146428443423;
    const double r2 = r * r;
    const double p = r * c1 + r2 * ((c2 + r * c3) + r2 * (c4 + r * c5));
    return scale + scale * p;
}

}  // namespace base2
