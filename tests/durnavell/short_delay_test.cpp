// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "short_delay.h"
#include "signals.h"

namespace {
// Checks ShortDelay alone: its length at several rates, the delay in samples and milliseconds, and
// its behaviour on reset or a change of delay. Each test gets its delay from this helper, set to
// 15 ms at most and cleared, then feeds it sample by sample.
ShortDelay makeDelay(float rate, float fraction) {
    ShortDelay delay;
    delay.setSampleRate(rate);
    delay.setMaxTime(15.0f);
    delay.setDelay(fraction);
    delay.reset();
    return delay;
}
}  // namespace

TEST(ShortDelay, LengthFollowsTheSampleRate) {
    struct Case {
        float rate;
        int32_t length;
    };
    const Case cases[] = {{44100.0f, 661}, {48000.0f, 720}, {96000.0f, 1440}, {8000.0f, 120}, {192000.0f, 2880}};
    for (const Case& c : cases) EXPECT_EQ(makeDelay(c.rate, 0.0f).lengthSamples(), c.length) << c.rate;
}

TEST(ShortDelay, DelaysByTheTruncatedShareOfTheLength) {
    struct Case {
        float fraction;
        int32_t samples;
        float ms;
    };
    // The share is cut to whole samples: 0.5 * 661 = 330.5 gives 330. The milliseconds stay
    // nominal at 7.5, though 330 samples last about 7.48 ms. Shares 0 and 1 must stay distinct:
    // the current sample and the one 661 back.
    const Case cases[] = {{0.0f, 0, 0.0f}, {0.5f, 330, 7.5f}, {1.0f, 661, 15.0f}, {0.25f, 165, 3.75f}};
    for (const Case& c : cases) {
        ShortDelay delay = makeDelay(44100.0f, c.fraction);
        EXPECT_EQ(delay.delayInSamples(), c.samples);
        EXPECT_FLOAT_EQ(delay.delayMilliseconds(), c.ms);
        const std::vector<float> x = noise(2000, 7);
        const std::vector<float> expected = delayed(x, static_cast<size_t>(c.samples));
        for (size_t n = 0; n < x.size(); ++n) ASSERT_EQ(delay.processSample(x[n]), expected[n]) << n;
    }
}

TEST(ShortDelay, OutOfRangeFractionsStayOnTheRing) {
    const float fractions[] = {-1.0f, 2.0f, 1e30f, std::numeric_limits<float>::quiet_NaN(),
                               std::numeric_limits<float>::infinity()};
    for (float f : fractions) {
        ShortDelay delay = makeDelay(44100.0f, f);
        EXPECT_GE(delay.delayInSamples(), 0);
        EXPECT_LE(delay.delayInSamples(), delay.lengthSamples());
        // 3000 samples pass the end of the 661-sample ring several times.
        for (int n = 0; n < 3000; ++n) delay.processSample(1.0f);  // ASan checks every index
    }
}

TEST(ShortDelay, ClearGivesExactZerosForTheDelayThenTheSignal) {
    ShortDelay delay = makeDelay(48000.0f, 0.5f);
    // Fills the 720-sample ring with a value unlike the later 0.5, so a leftover is recognisable.
    for (int n = 0; n < 1000; ++n) delay.processSample(0.75f);
    delay.reset();
    const int32_t d = delay.delayInSamples();
    for (int32_t n = 0; n < d; ++n) ASSERT_EQ(delay.processSample(0.5f), 0.0f) << n;
    EXPECT_EQ(delay.processSample(0.5f), 0.5f);
}

TEST(ShortDelay, ChangingTheDelayMovesTheReadPointWithinTheRunningSignal) {
    ShortDelay delay = makeDelay(44100.0f, 0.0f);
    for (int n = 0; n < 700; ++n) delay.processSample(static_cast<float>(n));
    // The small surplus keeps the product just above 10, so truncation cannot yield 9. No reset
    // follows, so the ramp stays in the ring and input 700 returns 690.
    delay.setDelay(10.0f / 661.0f + 1e-6f);  // 10 samples back
    EXPECT_EQ(delay.processSample(700.0f), 690.0f);
}
