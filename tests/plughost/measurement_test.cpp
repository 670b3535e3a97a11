// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// The measurements behind the plots and the tables, against formulas.
#include <gtest/gtest.h>

#include <cmath>

#include "magnitude_response.h"
#include "signal_stats.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

TEST(PlughostMeasurement, MagnitudeOfTwoTapAverageFollowsTheCosineLaw) {
    // h = {0.5, 0.5}: |H(f)| = |cos(pi f / fs)|, exactly, at bin frequencies.
    const double rate = 48000.0;
    const size_t n = 4096;
    std::vector<double> frequencies;
    // Bins are rate / n = 11.71875 Hz apart. The list stops at 2047 because bin 2048 is half the
    // rate, where the cosine is 0 and its logarithm has no finite value to compare.
    for (int bin : {0, 1, 100, 1000, 1500, 2000, 2047}) frequencies.push_back(bin * rate / n);
    const std::vector<double> db = magnitudeAt({0.5f, 0.5f}, rate, frequencies, n);
    for (size_t i = 0; i < frequencies.size(); ++i) {
        const double expected = 20.0 * std::log10(std::fabs(std::cos(kPi * frequencies[i] / rate)));
        EXPECT_NEAR(db[i], expected, 1e-6) << frequencies[i] << " Hz";
    }
}

TEST(PlughostMeasurement, MagnitudeOfADelayedImpulseIsFlatAndReadsTheNearestBin) {
    std::vector<float> impulse(300, 0.0f);
    impulse[25] = 0.5f;  // -6.02 dB everywhere, whatever the delay
    const std::vector<double> frequencies = logFrequencies(20.0, 20000.0, 50);
    // Bins are 44100 / 8192, about 5.38 Hz, apart, so most of the logarithmic frequencies fall
    // between two. A flat response makes the choice of bin harmless, which allows the tight
    // tolerance.
    for (double db : magnitudeAt(impulse, 44100.0, frequencies, 8192)) EXPECT_NEAR(db, 20 * std::log10(0.5), 1e-9);
}

TEST(PlughostMeasurement, LogFrequenciesSpanTheRangeInEqualRatios) {
    const std::vector<double> f = logFrequencies(20.0, 20000.0, 4);
    ASSERT_EQ(f.size(), 4u);
    // The range is a factor of 1000 over three steps, so 10 per step.
    const double expected[] = {20.0, 200.0, 2000.0, 20000.0};
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(f[i], expected[i], 1e-9 * expected[i]);
}

TEST(PlughostMeasurement, LevelsOfASineAndOfSilence) {
    const size_t n = 48000;  // whole periods of 1 kHz at 48 kHz
    StereoBuffer sine(n);
    for (size_t i = 0; i < n; ++i) {
        sine.left[i] = static_cast<float>(0.5 * std::sin(2 * kPi * 1000.0 * i / 48000.0));
        sine.right[i] = -sine.left[i];
    }
    // The sines peak at 0.5, so a peak of 0.75 needs the right channel and the absolute value.
    sine.right[7] = -0.75f;  // one louder sample on the right
    const SignalLevels levels = measureLevels(sine);
    EXPECT_DOUBLE_EQ(levels.peak, 0.75);
    double sum = 0;
    for (size_t i = 0; i < n; ++i) sum += double(sine.left[i]) * sine.left[i] + double(sine.right[i]) * sine.right[i];
    EXPECT_NEAR(levels.rms, std::sqrt(sum / (2.0 * n)), 1e-12);
    // Looser than the check above because the altered sample moves the level away from the pure
    // sine's by about 6e-6.
    EXPECT_NEAR(levels.rms, 0.5 / std::sqrt(2.0), 1e-4);
    EXPECT_TRUE(std::isinf(toDecibels(measureLevels(StereoBuffer(10)).peak)));
    EXPECT_NEAR(toDecibels(0.5), -6.0206, 1e-4);
}

TEST(PlughostMeasurement, LargestDifferenceLooksAtBothChannels) {
    StereoBuffer a(4), b(4);
    b.right[3] = -0.25f;
    b.left[1] = 0.125f;
    // The left channel alone would give 0.125.
    EXPECT_DOUBLE_EQ(largestDifference(a, b), 0.25);
    EXPECT_DOUBLE_EQ(largestDifference(a, a), 0.0);
}

}  // namespace
