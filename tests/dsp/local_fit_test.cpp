// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// LocalFit against the functions it stands in for: accepted fits hold the
// tolerance everywhere inside, fits that cannot hold it are refused, a
// degree-5 polynomial comes back as itself, and its Taylor terms at a point
// are its value and derivatives there.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "local_fit.h"

namespace {

// Largest relative error of the fit against f over 2001 points of its range.
double worstInside(const LocalFit& fit, const std::function<double(double)>& f) {
    double worst = 0.0;
    for (int j = 0; j <= 2000; ++j) {
        const double x = fit.lowEnd() + (fit.highEnd() - fit.lowEnd()) * j / 2000.0;
        worst = std::max(worst, std::fabs(fit(x) - f(x)) / std::fabs(f(x)));
    }
    return worst;
}

// p(x) = sum a_k (x - 7)^k, or its derivative of the given order (up to 2)
// over that order's factorial.
double degreeFive(double x, int order) {
    const double a[6] = {3.0, -1.5, 0.25, 0.125, -0.0625, 0.01};
    double sum = 0.0;
    for (int k = 5; k >= order; --k) {
        const double weight = order == 0 ? 1.0 : order == 1 ? k : 0.5 * k * (k - 1);
        sum = sum * (x - 7.0) + weight * a[k];
    }
    return sum;
}

}  // namespace

TEST(LocalFit, AcceptedFitsHoldTheToleranceInside) {
    struct Case {
        const char* name;
        std::function<double(double)> f;
        double centre, halfWidth;
    };
    const Case cases[] = {
        {"power law", [](double x) { return std::pow(x, -0.9); }, 16000.0, 16000.0 / 128},
        {"release-rate shape", [](double x) { return 1.0 / (1800.0 + 200.0 * std::pow(x / 16000.0, -0.9)); }, 30000.0,
         30000.0 / 128},
        {"exponential", [](double x) { return std::exp(x); }, -3.0, 0.02},
        {"rational", [](double x) { return x / (1.0 + 0.3 * x); }, 2.0, 0.01},
    };
    for (const Case& c : cases) {
        LocalFit fit;
        ASSERT_TRUE(fit.fit(c.centre, c.halfWidth, c.f, 0x1p-46)) << c.name;
        EXPECT_EQ(fit.lowEnd(), c.centre - c.halfWidth) << c.name;
        EXPECT_EQ(fit.highEnd(), c.centre + c.halfWidth) << c.name;
        EXPECT_LE(worstInside(fit, c.f), 0x1p-46) << c.name;
    }
}

TEST(LocalFit, RefusesWhatItCannotHold) {
    struct Case {
        const char* name;
        std::function<double(double)> f;
        double centre, halfWidth;
    };
    const Case cases[] = {
        {"corner", [](double x) { return 1.0 + std::fabs(x - 0.3); }, 0.0, 1.0},  // also off centre
        {"too wide", [](double x) { return std::exp(x); }, 0.0, 1.0},
        {"fast wiggle", [](double x) { return 2.0 + std::sin(40.0 * x); }, 0.0, 0.5},
        {"not a number", [](double x) { return x > 0.1 ? std::nan("") : 1.0; }, 0.0, 0.2},
    };
    for (const Case& c : cases) {
        LocalFit fit;
        ASSERT_TRUE(fit.fit(
            0.0, 10.0, [](double) { return 1.0; }, 1e-12));  // a refused fit also drops the old one
        EXPECT_FALSE(fit.fit(c.centre, c.halfWidth, c.f, 0x1p-46)) << c.name;
        for (double x : {c.centre, c.centre - c.halfWidth, c.centre + c.halfWidth, 5.0})
            EXPECT_FALSE(fit.covers(x)) << c.name << " " << x;
    }
    // No width, no fit.
    LocalFit fit;
    EXPECT_FALSE(fit.fit(
        1.0, 0.0, [](double x) { return x; }, 1e-3));
    EXPECT_FALSE(fit.covers(1.0));
}

TEST(LocalFit, ReproducesADegreeFivePolynomial) {
    // p, fitted off its own centre and over different widths.
    const auto p = [](double x) { return degreeFive(x, 0); };
    for (double centre : {7.0, 7.5, 6.2})
        for (double halfWidth : {0.01, 0.3, 1.0}) {
            LocalFit fit;
            ASSERT_TRUE(fit.fit(centre, halfWidth, p, 1e-12)) << centre << " " << halfWidth;
            EXPECT_LE(worstInside(fit, p), 1e-13) << centre << " " << halfWidth;
        }
}

TEST(LocalFit, TaylorTermsAreTheValueAndDerivativesAtThePoint) {
    // p' and p'' / 2 in closed form; the value is the fit's own, to the bit.
    const auto p = [](double x) { return degreeFive(x, 0); };
    const auto slope = [](double x) { return degreeFive(x, 1); };
    const auto halfCurve = [](double x) { return degreeFive(x, 2); };
    for (double centre : {7.0, 7.5, 6.2}) {
        LocalFit fit;
        ASSERT_TRUE(fit.fit(centre, 1.0, p, 1e-12)) << centre;
        for (double x : {centre - 1.0, centre - 0.3, centre, centre + 0.01, centre + 1.0}) {
            const LocalFit::Taylor t = fit.taylorAt(x);
            EXPECT_EQ(t.value, fit(x)) << centre << " " << x;
            EXPECT_NEAR(t.slope, slope(x), 1e-12 * (1.0 + std::fabs(slope(x)))) << centre << " " << x;
            EXPECT_NEAR(t.curve, halfCurve(x), 1e-12 * (1.0 + std::fabs(halfCurve(x)))) << centre << " " << x;
            // A small step: the terms give the polynomial but for the step's
            // cube (whose coefficient stays below 1 here), far below the
            // square's share.
            for (double d : {1e-3, -1e-3, 1e-5})
                EXPECT_NEAR(t(d), p(x + d), std::fabs(d * d * d) + 1e-14) << x << " " << d;
        }
    }
}

TEST(LocalFit, CoversItsClosedRangeOnly) {
    LocalFit fit;
    EXPECT_FALSE(fit.covers(0.0));  // a new fit covers nothing
    ASSERT_TRUE(fit.fit(
        2.5, 0.5, [](double) { return 0.25; }, 1e-12));  // a constant over [2, 3]
    for (double x : {2.0, 2.5, 3.0}) {
        EXPECT_TRUE(fit.covers(x)) << x;
        EXPECT_EQ(fit(x), 0.25) << x;
    }
    for (double x : {std::nextafter(2.0, 0.0), std::nextafter(3.0, 4.0), -2.5, std::nan("")})
        EXPECT_FALSE(fit.covers(x)) << x;
    ASSERT_TRUE(fit.fit(
        10.0, 1.0, [](double x) { return x * x; }, 1e-12));
    EXPECT_TRUE(fit.covers(9.0) && fit.covers(11.0));
    EXPECT_FALSE(fit.covers(2.5));  // the constant is gone
    fit.clear();
    EXPECT_FALSE(fit.covers(10.0));
}
