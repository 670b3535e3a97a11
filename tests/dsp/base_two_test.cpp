// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// The inlined base-2 logarithm and power against the library's long double
// functions: dense sweeps, every table interval, and the ends of the domain.
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <random>

#include "base_two.h"

namespace {

constexpr long double kUnit = 0x1p-52L;

// Error of log2 in units of 2^-52 max(1, |log2 x|).
double logError(double x) {
    const long double exact = std::log2(static_cast<long double>(x));
    const long double scale = std::max(1.0L, std::fabs(exact)) * kUnit;
    return static_cast<double>(std::fabs(static_cast<long double>(base2::log2(x)) - exact) / scale);
}

// Relative error of exp2 in units of 2^-52.
double powerError(double x) {
    const long double exact = std::exp2(static_cast<long double>(x));
    return static_cast<double>(std::fabs(static_cast<long double>(base2::exp2(x)) - exact) / exact / kUnit);
}

constexpr double kBound = 1.5;

}  // namespace

TEST(BaseTwo, LogarithmStaysWithinItsBound) {
    double worst = 0.0;
    // Every binade of the normal range, 1000 points across each, which
    // crosses every table interval.
    for (int k = -1022; k <= 1023; ++k)
        for (int j = 0; j < 1000; ++j) worst = std::max(worst, logError(std::ldexp(1.0 + j / 1000.0, k)));
    // Both ends of every table interval, and a step inside.
    for (int i = 0; i < 128; ++i) {
        const double start = 1.0 + i / 128.0;
        for (double x : {start, std::nextafter(start, 0.0), std::nextafter(start, 2.0), start + 1.0 / 256.0})
            for (double scale : {1.0, 0x1p-30, 0x1p40}) worst = std::max(worst, logError(x * scale));
    }
    // Random mantissas at the detector's scale (1e-6 .. 2^144).
    std::mt19937_64 random(3);
    std::uniform_real_distribution<double> exponent(-20.0, 144.0);
    for (int i = 0; i < 200000; ++i) worst = std::max(worst, logError(std::exp2(exponent(random))));
    // Next to 1 from both sides, where the result all but vanishes.
    for (int i = 1; i < 20000; ++i) {
        worst = std::max(worst, logError(1.0 - i * 0x1p-53));
        worst = std::max(worst, logError(1.0 + i * 0x1p-52));
    }
    // The ends of the domain.
    for (double x : {DBL_MIN, std::nextafter(DBL_MIN, 1.0), DBL_MAX, std::nextafter(DBL_MAX, 0.0)})
        worst = std::max(worst, logError(x));
    EXPECT_LE(worst, kBound);
}

TEST(BaseTwo, PowerStaysWithinItsBound) {
    double worst = 0.0;
    for (int i = -1000000; i <= 1000000; ++i) worst = std::max(worst, powerError(i * 0.001));  // the whole domain
    std::mt19937_64 random(5);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    for (int i = 0; i < 500000; ++i) worst = std::max(worst, powerError(unit(random)));
    // Both sides of every rounding point of the table (odd multiples of 1/256).
    for (int i = -256; i <= 256; i += 2) {
        const double edge = (i + 1) / 256.0;
        for (double x : {edge, std::nextafter(edge, -2.0), std::nextafter(edge, 2.0)})
            for (double whole : {0.0, -37.0, 90.0}) worst = std::max(worst, powerError(x + whole));
    }
    for (double x : {-1000.0, 1000.0, std::nextafter(-1000.0, 0.0), std::nextafter(1000.0, 0.0), 0x1p-60, -0x1p-60})
        worst = std::max(worst, powerError(x));
    EXPECT_LE(worst, kBound);
}

TEST(BaseTwo, PowersOfTwoAndIntegersAreExact) {
    for (int k = -1000; k <= 1000; ++k) {
        ASSERT_EQ(base2::log2(std::ldexp(1.0, k)), static_cast<double>(k)) << k;
        ASSERT_EQ(base2::exp2(static_cast<double>(k)), std::ldexp(1.0, k)) << k;
    }
    EXPECT_EQ(base2::log2(1.0), 0.0);
    EXPECT_EQ(base2::exp2(0.0), 1.0);
    EXPECT_EQ(base2::exp2(-0.0), 1.0);
}
