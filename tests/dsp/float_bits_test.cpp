// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// The bit-level helpers against what the hardware does: rounding on the
// bits gives what a float conversion gives (nearest, ties to even, on and
// around ties, at every magnitude of the normal float range), and the flush
// gives +0 for exactly the zero and subnormal values.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>

#include "float_bits.h"

namespace {

double converted(double x) { return static_cast<double>(static_cast<float>(x)); }

// The SSE form, lane by lane.
double pairRounded(double x, int lane) {
#if defined(__SSE2__)
    const __m128d values = lane == 0 ? _mm_set_pd(1.0, x) : _mm_set_pd(x, 1.0);
    alignas(16) double rounded[2];
    _mm_store_pd(rounded, _mm_castsi128_pd(floatRoundedBitsTiesToEven(_mm_castpd_si128(values))));
    return rounded[lane];
#else
    (void)lane;
    return roundedToFloatTiesToEven(x);
#endif
}

void expectAsConverted(double x) {
    const double expected = converted(x);
    EXPECT_EQ(roundedToFloatTiesToEven(x), expected) << std::hexfloat << x;
    EXPECT_EQ(pairRounded(x, 0), expected) << std::hexfloat << x;
    EXPECT_EQ(pairRounded(x, 1), expected) << std::hexfloat << x;
}

}  // namespace

TEST(FloatRoundingOnBits, TiesGoToTheEvenNeighbourAsTheConversionDoes) {
    const double half = 0x1p-24;  // half a float step at 1.0
    const double cases[] = {
        1.0 + half,      // tie, lower neighbour even: down
        1.0 + 3 * half,  // tie, lower neighbour odd: up
        -(1.0 + half),
        -(1.0 + 3 * half),
        2.0 - half / 2,  // tie just below a power of two: up to 2
        0x1.fffffep-1 + 0x1p-25,
        FLT_MAX,
        0x1p-126,
        -0x1p-126,
        0x1p-126 * (1.0 + 2 * half),
        0x1p-126 * (1.0 + 6 * half),
        0.0,
        -0.0,
        1.0,
        0.1,
        -0.7,
        1e30,
        3.0e38,
    };
    for (double x : cases) expectAsConverted(x);
}

TEST(FloatRoundingOnBits, OnAndBesideTiesAtEveryMagnitude) {
    uint64_t state = 2024;
    for (int n = 0; n < 300000; ++n) {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        const int exponent = static_cast<int>(state % 252) - 126;  // the normal float range
        double x = std::ldexp(1.0 + static_cast<double>(state >> 12) * 0x1p-52, exponent);
        if (n % 2) {  // exactly halfway between two floats, or one double step either side
            const float below = static_cast<float>(x);
            const double step = static_cast<double>(std::nextafter(below, FLT_MAX)) - static_cast<double>(below);
            x = static_cast<double>(below) + step / 2;
            if (n % 6 == 3) x = std::nextafter(x, 0.0);
            if (n % 6 == 5) x = std::nextafter(x, 2.0 * x);
        }
        if (!(std::fabs(x) <= FLT_MAX)) continue;
        if (n % 4 == 1) x = -x;
        ASSERT_EQ(roundedToFloatTiesToEven(x), converted(x)) << std::hexfloat << x;
        ASSERT_EQ(pairRounded(x, n % 2), converted(x)) << std::hexfloat << x;
    }
}

// The flush: +0 for every value with an all-zero exponent field (zeros and
// subnormals of either sign), the value itself otherwise; the SSE form lane
// by lane as the scalar one.
TEST(FlushSubnormal, ZeroAndSubnormalBecomePositiveZero) {
    struct Case {
        float value;
        float flushed;
    };
    const Case cases[] = {{0.0f, 0.0f},         {-0.0f, 0.0f},           {1e-40f, 0.0f},       {-1e-40f, 0.0f},
                          {0x1p-149f, 0.0f},    {FLT_MIN, FLT_MIN},      {-FLT_MIN, -FLT_MIN}, {0.5f, 0.5f},
                          {-3.0e38f, -3.0e38f}, {0x1.fffffcp-127f, 0.0f}};
    for (const Case& c : cases) {
        const float scalar = flushSubnormal(c.value);
        EXPECT_EQ(floatBits(scalar), floatBits(c.flushed)) << std::hexfloat << c.value;
#if defined(__SSE2__)
        alignas(16) float lanes[4];
        _mm_store_ps(lanes, flushSubnormals(_mm_set_ps(c.value, 1.0f, c.value, -c.value)));
        EXPECT_EQ(floatBits(lanes[1]), floatBits(scalar)) << std::hexfloat << c.value;
        EXPECT_EQ(floatBits(lanes[3]), floatBits(scalar)) << std::hexfloat << c.value;
        EXPECT_EQ(floatBits(lanes[0]), floatBits(flushSubnormal(-c.value))) << std::hexfloat << c.value;
        EXPECT_EQ(lanes[2], 1.0f);
#endif
    }
}
