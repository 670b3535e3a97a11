// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "short_delay_pair.h"
#include "signals.h"

namespace {
using Line = ShortDelayPair::Line;

// The fractions are shares of the 15 ms length, from 0 to 1. reset() comes last, so a test begins
// with silent lines at the chosen rate and delays.
ShortDelayPair makeDelays(float rate, float leftFraction, float rightFraction) {
    ShortDelayPair delays;
    delays.setSampleRate(rate);
    delays.setMaxTime(15.0f);
    delays.setDelay(ShortDelayPair::kLeft, leftFraction);
    delays.setDelay(ShortDelayPair::kRight, rightFraction);
    delays.reset();
    return delays;
}
}  // namespace

TEST(ShortDelayPair, LengthFollowsTheSampleRate) {
    struct Case {
        float rate;
        int32_t length;
    };
    // 15 ms cut to whole samples: 44100 * 0.015 = 661.5 gives 661, while the other rates come out
    // whole.
    const Case cases[] = {{44100.0f, 661}, {48000.0f, 720}, {96000.0f, 1440}, {8000.0f, 120}, {192000.0f, 2880}};
    for (const Case& c : cases) EXPECT_EQ(makeDelays(c.rate, 0.0f, 0.0f).lengthSamples(), c.length) << c.rate;
}

// Each line by its own truncated share of the length, both at once, from
// frame to frame and in runs.
TEST(ShortDelayPair, EachLineDelaysByTheTruncatedShareOfTheLength) {
    struct Case {
        float left, right;
        int32_t leftSamples, rightSamples;
        float leftMs, rightMs;
    };
    // Samples are cut, times are not. The length is 661, so 0.5 gives 330.5, cut to 330, and 0.25
    // gives 165.25, cut to 165. The milliseconds follow the share itself, 0.25 * 15 = 3.75, not
    // the 165 samples, which would be about 3.74.
    const Case cases[] = {
        {0.0f, 0.5f, 0, 330, 0.0f, 7.5f},
        {1.0f, 0.25f, 661, 165, 15.0f, 3.75f},
        {0.5f, 0.0f, 330, 0, 7.5f, 0.0f},
    };
    const std::vector<float> x = noise(2000, 7);
    const std::vector<float> y = noise(2000, 8);
    for (const Case& c : cases) {
        const std::vector<float> expectedL = delayed(x, static_cast<size_t>(c.leftSamples));
        const std::vector<float> expectedR = delayed(y, static_cast<size_t>(c.rightSamples));
        ShortDelayPair byFrame = makeDelays(44100.0f, c.left, c.right);
        EXPECT_EQ(byFrame.delayInSamples(ShortDelayPair::kLeft), c.leftSamples);
        EXPECT_EQ(byFrame.delayInSamples(ShortDelayPair::kRight), c.rightSamples);
        EXPECT_FLOAT_EQ(byFrame.delayMilliseconds(ShortDelayPair::kLeft), c.leftMs);
        EXPECT_FLOAT_EQ(byFrame.delayMilliseconds(ShortDelayPair::kRight), c.rightMs);
        for (size_t n = 0; n < x.size(); ++n) {
            float outL = 0.0f;
            float outR = 0.0f;
            byFrame.processFrame(x[n], y[n], outL, outR);
            ASSERT_EQ(outL, expectedL[n]) << n;
            ASSERT_EQ(outR, expectedR[n]) << n;
        }
        // Runs of every length from 1 to 700 frames (past the ring's wrap).
        ShortDelayPair inRuns = makeDelays(44100.0f, c.left, c.right);
        std::vector<float> left = x;
        std::vector<float> right = y;
        // `done` moves on by the current length before `run` grows: 1, 38, 75 and so on up to 334,
        // then the 371 that follows is cut to the 325 frames left.
        for (size_t done = 0, run = 1; done < x.size(); done += run, run = run % 700 + 37) {
            const size_t n = std::min(run, x.size() - done);
            // The run writes its output over its input, so `left` and `right` hold the delayed
            // signal afterwards.
            inRuns.processRun(left.data() + done, right.data() + done, static_cast<int32_t>(n));
        }
        for (size_t n = 0; n < x.size(); ++n) {
            ASSERT_EQ(left[n], expectedL[n]) << n;
            ASSERT_EQ(right[n], expectedR[n]) << n;
        }
    }
}

TEST(ShortDelayPair, OutOfRangeFractionsStayOnTheRing) {
    const float fractions[] = {-1.0f, 2.0f, 1e30f, std::numeric_limits<float>::quiet_NaN(),
                               std::numeric_limits<float>::infinity()};
    for (float f : fractions) {
        ShortDelayPair delays = makeDelays(44100.0f, f, f);
        // Whatever the fraction, NaN included, the delay has to land between 0 and the full
        // length, both ends allowed.
        for (Line line : {ShortDelayPair::kLeft, ShortDelayPair::kRight}) {
            EXPECT_GE(delays.delayInSamples(line), 0);
            EXPECT_LE(delays.delayInSamples(line), delays.lengthSamples());
        }
        float outL = 0.0f;
        float outR = 0.0f;
        for (int n = 0; n < 3000; ++n) delays.processFrame(1.0f, 1.0f, outL, outR);  // ASan checks every index
        std::vector<float> left(3000, 1.0f);
        std::vector<float> right(3000, 1.0f);
        delays.processRun(left.data(), right.data(), 3000);
    }
}

TEST(ShortDelayPair, ClearGivesExactZerosForTheDelayThenTheSignal) {
    ShortDelayPair delays = makeDelays(48000.0f, 0.5f, 0.25f);
    float outL = 0.0f;
    float outR = 0.0f;
    // The old signal is 0.75 and the new one 0.5, so a leftover sample can't pass for a new one.
    // 1000 frames exceed the full length of 720.
    for (int n = 0; n < 1000; ++n) delays.processFrame(0.75f, -0.75f, outL, outR);
    delays.reset();
    const int32_t dL = delays.delayInSamples(ShortDelayPair::kLeft);
    const int32_t dR = delays.delayInSamples(ShortDelayPair::kRight);
    // The delays are 360 and 180 samples. Running to the longer one, inclusive, covers the first
    // new sample on both sides: output n is 0 while n is below the delay, and frame 0 arrives when
    // n equals it.
    for (int32_t n = 0; n <= dL; ++n) {
        delays.processFrame(0.5f, -0.5f, outL, outR);
        ASSERT_EQ(outL, n < dL ? 0.0f : 0.5f) << n;
        ASSERT_EQ(outR, n < dR ? 0.0f : -0.5f) << n;
    }
}

TEST(ShortDelayPair, ChangingADelayMovesItsReadPointWithinTheRunningSignal) {
    ShortDelayPair delays = makeDelays(44100.0f, 0.0f, 0.0f);
    float outL = 0.0f;
    float outR = 0.0f;
    // Each frame carries its own number, so an output tells directly how far back it was read.
    for (int n = 0; n < 700; ++n) delays.processFrame(static_cast<float>(n), static_cast<float>(-n), outL, outR);
    // The small addition keeps the truncation from landing one short: 10 / 661 rounded to float,
    // times 661, may come out just under 10. It is worth less than a thousandth of a sample.
    delays.setDelay(ShortDelayPair::kLeft, 10.0f / 661.0f + 1e-6f);  // 10 samples back
    delays.setDelay(ShortDelayPair::kRight, 600.0f / 661.0f + 1e-6f);
    delays.processFrame(700.0f, -700.0f, outL, outR);
    // 700 - 10 = 690 on the left and -(700 - 600) = -100 on the right: samples taken in while the
    // delay was 0 are still there, so moving the read point must not clear the line.
    EXPECT_EQ(outL, 690.0f);
    EXPECT_EQ(outR, -100.0f);
    // The same in a run.
    std::vector<float> left = {701.0f, 702.0f};
    std::vector<float> right = {-701.0f, -702.0f};
    delays.processRun(left.data(), right.data(), 2);
    EXPECT_EQ(left, (std::vector<float>{691.0f, 692.0f}));
    EXPECT_EQ(right, (std::vector<float>{-101.0f, -102.0f}));
}

namespace {
// One line delayed, the other at 0, frame by frame in both pair forms
// (the write point handed over every few frames) and in runs between them:
// one history, the delayed line behind by its delay, the other unchanged.
template <class Pair>
void checkOneLineDelayedFrameByFrame() {
    const std::vector<float> x = noise(3000, 9);
    const std::vector<float> y = noise(3000, 10);
    for (Line delayedLine : {ShortDelayPair::kLeft, ShortDelayPair::kRight}) {
        const float share = 0.5f;  // 330 samples at 44.1 kHz
        ShortDelayPair delays = makeDelays(44100.0f, delayedLine == ShortDelayPair::kLeft ? share : 0.0f,
                                           delayedLine == ShortDelayPair::kRight ? share : 0.0f);
        const std::vector<float> expectedL = delayedLine == ShortDelayPair::kLeft ? delayed(x, 330) : x;
        const std::vector<float> expectedR = delayedLine == ShortDelayPair::kRight ? delayed(y, 330) : y;
        std::vector<float> left = x;
        std::vector<float> right = y;
        // Groups of 1 to 4 frames, then a run of 9 to 600 frames.
        for (size_t done = 0, group = 0; done < x.size(); ++group) {
            const size_t few = std::min(group % 4 + 1, x.size() - done);
            // The write point lives in a local during the group and must be handed back before
            // processRun, which would otherwise go on from where the group started.
            size_t write = delays.writePoint();
            for (size_t n = done; n < done + few; ++n) {
                const Pair in = Pair::load(&x[n], &y[n]);
                const Pair out = delayedLine == ShortDelayPair::kLeft
                                     ? delays.processFrameDelaying<ShortDelayPair::kLeft>(in, write)
                                     : delays.processFrameDelaying<ShortDelayPair::kRight>(in, write);
                out.store(&left[n], &right[n]);
            }
            delays.setWritePoint(write);
            done += few;
            // % is applied before the +, so the lengths go 9, 62, 115 and so on; the last one,
            // 539, is cut to the 499 frames left.
            const size_t run = std::min(9 + group * 53 % 592, x.size() - done);
            delays.processRun(left.data() + done, right.data() + done, static_cast<int32_t>(run));
            done += run;
        }
        for (size_t n = 0; n < x.size(); ++n) {
            ASSERT_EQ(left[n], expectedL[n]) << "delayed line " << delayedLine << ", frame " << n;
            ASSERT_EQ(right[n], expectedR[n]) << "delayed line " << delayedLine << ", frame " << n;
        }
    }
}
}  // namespace

TEST(ShortDelayPair, OneLineDelayedFrameByFrameSharesTheHistoryOfTheRuns) {
    checkOneLineDelayedFrameByFrame<ChannelPair>();
    checkOneLineDelayedFrameByFrame<PackedPair>();
}
