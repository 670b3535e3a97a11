// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// The stored gain equals the float conversion of the gain, ties included.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>

#include "stored_gain.h"

TEST(StoredGain, EqualsTheFloatConversion) {
    const double ulp = 0x1p-24;  // half a float step at 1.0 is 2^-24
    const double cases[] = {1.0,
                            0.5,
                            0.1,
                            1.0 - ulp / 2,
                            1.0 + ulp,
                            1.0 + 3 * ulp,
                            1.0 + ulp * 1.0000001,
                            1.5 + ulp,
                            0x1.fffffffp-1,
                            2.0 - 0x1p-30,
                            FLT_MAX,
                            0x1p-126,
                            0x1p-126 * (1 + ulp),
                            0x1p-127,
                            1e-40,
                            1e-45,
                            0.0,
                            3.4e38,
                            1e30,
                            0x1.000003p0,
                            0x1.000001p0};
    for (double g : cases) EXPECT_EQ(storedGainOf(g), static_cast<double>(static_cast<float>(g))) << std::hexfloat << g;
    uint64_t state = 99;
    for (int n = 0; n < 500000; ++n) {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        // Gains over 2^-140 .. 2^20; every other one exactly halfway
        // between two floats, or one double step either side of that.
        double g = std::ldexp(1.0 + static_cast<double>(state >> 12) * 0x1p-52, static_cast<int>(state % 160) - 140);
        if (n % 2) {
            const float below = static_cast<float>(g);
            const double step = std::nextafter(below, FLT_MAX) - static_cast<double>(below);
            g = static_cast<double>(below) + step / 2;
            if (n % 6 == 3) g = std::nextafter(g, 0.0);
            if (n % 6 == 5) g = std::nextafter(g, 1.0);
        }
        ASSERT_EQ(storedGainOf(g), static_cast<double>(static_cast<float>(g))) << std::hexfloat << g;
    }
}
