// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// The bypass path: the input delayed by the latency, whatever runs it came
// in and however often the bypass was switched.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "bypass_delay.h"

// Runs of varying length (the few frames heard one by one, longer runs,
// runs as long as the ring and beyond), bypassed in some: wherever
// bypassed, the output is the input `latency` frames before (0 before the
// start), by index. The latencies fill their rings or leave room.
TEST(BypassDelay, PassesTheInputDelayedByTheLatencyAcrossRunsAndSwitches) {
    for (int32_t latency : {0, 1, 2, 5, 7, 8, 25, 32, 300}) {
        BypassDelay delay(latency);
        std::vector<float> left(4000), right(4000);
        for (size_t i = 0; i < left.size(); ++i) {
            left[i] = static_cast<float>(i + 1);
            right[i] = -static_cast<float>(i + 1);
        }
        const int32_t runs[] = {1, 256, 3, 7, 100, 256, 25, 2, 256, 199, 4, 5, 8, 9, 1, 1, 4, 31, 33, 16, 6};
        constexpr int kRuns = sizeof(runs) / sizeof(runs[0]);
        size_t at = 0;
        int run = 0;
        while (at < left.size()) {
            const auto n = static_cast<int32_t>(std::min<size_t>(runs[run % kRuns], left.size() - at));
            // Two runs on, two off: as kRuns is odd, every run length comes both ways.
            const bool bypassed = (run / 2) % 2 == 1;
            if (bypassed) {
                float outL[256], outR[256];
                delay.pass(left.data() + at, right.data() + at, outL, outR, n);
                for (int32_t i = 0; i < n; ++i) {
                    const long source = static_cast<long>(at) + i - latency;
                    const float expected = source < 0 ? 0.0f : static_cast<float>(source + 1);
                    ASSERT_EQ(outL[i], expected) << "latency " << latency << " frame " << at + i;
                    ASSERT_EQ(outR[i], -expected) << "latency " << latency << " frame " << at + i;
                }
            } else {
                delay.remember(left.data() + at, right.data() + at, n);
            }
            at += n;
            ++run;
        }
    }
}

TEST(BypassDelay, NonFiniteInputPassesAsZeroAndClearSilences) {
    BypassDelay delay(2);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const float inL[4] = {nan, inf, 3.0f, 4.0f};
    const float inR[4] = {-inf, 2.0f, nan, 5.0f};
    float outL[4], outR[4];
    delay.pass(inL, inR, outL, outR, 4);
    delay.pass(inL, inR, outL, outR, 2);
    EXPECT_EQ(outL[0], 3.0f);
    EXPECT_EQ(outL[1], 4.0f);
    delay.pass(inL, inR, outL, outR, 2);
    EXPECT_EQ(outL[0], 0.0f);
    EXPECT_EQ(outL[1], 0.0f);
    EXPECT_EQ(outR[0], 0.0f);
    EXPECT_EQ(outR[1], 2.0f);
    delay.clear();
    delay.pass(inL + 2, inR + 2, outL, outR, 2);
    EXPECT_EQ(outL[0], 0.0f);
    EXPECT_EQ(outL[1], 0.0f);
    BypassDelay none(0);
    none.pass(inL, inR, outL, outR, 4);
    EXPECT_EQ(outL[0], 0.0f);
    EXPECT_EQ(outL[1], 0.0f);
    EXPECT_EQ(outL[3], 4.0f);
}

// A non-finite sample heard while not bypassed (the history keeps the input
// as it came) still passes as 0 once bypassed, however the runs fell.
TEST(BypassDelay, NonFiniteInputHeardUnbypassedPassesAsZero) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const float inL[6] = {1.0f, nan, 3.0f, -inf, 5.0f, 6.0f};
    const float inR[6] = {inf, -2.0f, nan, 4.0f, -5.0f, nan};
    struct Case {
        int32_t latency;
        int32_t firstRun;  // the six frames heard in two runs
    };
    for (const Case c : {Case{6, 6}, Case{6, 1}, Case{4, 3}, Case{3, 5}, Case{2, 6}, Case{1, 4}}) {
        BypassDelay delay(c.latency);
        delay.remember(inL, inR, c.firstRun);
        delay.remember(inL + c.firstRun, inR + c.firstRun, 6 - c.firstRun);
        // The next `latency` frames passed are the last `latency` heard.
        const float silence[6] = {};
        float outL[6], outR[6];
        delay.pass(silence, silence, outL, outR, c.latency);
        for (int32_t i = 0; i < c.latency; ++i) {
            const float left = inL[6 - c.latency + i];
            const float right = inR[6 - c.latency + i];
            EXPECT_EQ(outL[i], std::isfinite(left) ? left : 0.0f) << "latency " << c.latency << " frame " << i;
            EXPECT_EQ(outR[i], std::isfinite(right) ? right : 0.0f) << "latency " << c.latency << " frame " << i;
        }
    }
}
