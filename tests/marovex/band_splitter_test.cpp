// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// The crossover's two engines: the windowed-sinc FIR low-pass and the delay
// that lines the input up with it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>

#include "compensation_delay.h"
#include "fir_filter.h"
#include "reference_chorus.h"
#include "signals.h"

namespace {

constexpr double kRate = 44100.0;

struct Bands {
    std::vector<float> low, delayed, high;
};

// The two engines side by side, sized alike, as the plug-in runs them.
struct Splitter {
    explicit Splitter(int32_t length = 51, double rate = kRate) {
        filter.setSampleRateAndLength(rate, length);
        delay.setSampleRateAndLength(rate, length);
    }

    // Runs x on both channels (right = -x / 2) and returns the left bands.
    Bands run(const std::vector<float>& x) {
        Bands b;
        for (float v : x) {
            float lowL, lowR, dL, dR;
            filter.processStereo(v, -0.5f * v, lowL, lowR);
            delay.processStereo(v, -0.5f * v, dL, dR);
            EXPECT_EQ(lowR, static_cast<float>(-0.5 * lowL)) << "channels share the coefficients";
            EXPECT_EQ(dR, -0.5f * dL);
            b.low.push_back(lowL);
            b.delayed.push_back(dL);
            b.high.push_back(dL - lowL);
        }
        return b;
    }

    FirFilter filter;
    CompensationDelay delay;
};

}  // namespace

TEST(BandSplitter, RequestedLengthsGiveFourKPlusThreeTaps) {
    struct Case {
        int32_t requested, taps, delay;
    };
    const Case cases[] = {{0, 7, 3}, {5, 7, 3}, {50, 47, 23}, {51, 51, 25}, {54, 51, 25}, {-100, 7, 3}, {7, 7, 3}};
    for (const Case& c : cases) {
        Splitter s(c.requested);
        EXPECT_EQ(s.filter.length(), c.taps) << c.requested;
        EXPECT_EQ(s.delay.delay(), c.delay) << c.requested;
        // Undesigned, the filter is the unit impulse at its centre: both
        // engines delay by the same (N - 1) / 2 and the high band is silent.
        const std::vector<float> x = noise(200, 3);
        const Bands b = s.run(x);
        const std::vector<float> expected = delayed(x, static_cast<size_t>(c.delay));
        for (size_t n = 0; n < x.size(); ++n) {
            ASSERT_EQ(b.low[n], expected[n]) << c.requested << " frame " << n;
            ASSERT_EQ(b.delayed[n], expected[n]) << c.requested << " frame " << n;
            ASSERT_EQ(b.high[n], 0.0f);
        }
    }
}

TEST(BandSplitter, SampleRateAloneSizesFromTheRate) {
    FirFilter filter;
    filter.setSampleRate(44100.0);
    EXPECT_EQ(filter.length(), 47);
    filter.setSampleRate(96000.0);  // 108 taps asked: 107
    EXPECT_EQ(filter.length(), 107);
    CompensationDelay delay;
    delay.setSampleRate(96000.0);
    EXPECT_EQ(delay.delay(), 23);
}

TEST(BandSplitter, CoefficientsFollowTheWindowedSinc) {
    struct Case {
        double rate, cutoff;
    };
    const Case cases[] = {{44100, 20},   {44100, 130.15}, {44100, 1000}, {44100, 8832},
                          {48000, 9612}, {96000, 30000},  {8000, 3999}};
    for (const Case& c : cases) {
        FirFilter filter;
        filter.setSampleRateAndLength(c.rate, 51);
        filter.design(c.cutoff);
        const std::vector<double> h = reference::lowPass(c.cutoff, c.rate, 51);
        for (int i = 0; i < 51; ++i) {
            ASSERT_NEAR(filter.coefficient(i), h[i], 1e-15) << c.cutoff << " tap " << i;
            ASSERT_EQ(filter.coefficient(i), filter.coefficient(50 - i)) << "symmetric";
        }
        EXPECT_EQ(filter.coefficient(0), 0.0);
        EXPECT_NEAR(filter.coefficient(25), 2 * c.cutoff / c.rate, 1e-15) << "h[25] = w0 / pi";
    }
}

TEST(BandSplitter, LowBandGainAtZeroHertzIsWhatTheWindowLeaves) {
    // Sums of the reference coefficients as the design notes quote them.
    struct Case {
        double cutoff, gain, tolerance;
    };
    const Case cases[] = {
        {20, 0.011, 0.001}, {130, 0.073, 0.002}, {1000, 0.52, 0.01}, {4400, 1.0, 0.001}, {15000, 1.0, 0.001}};
    for (const Case& c : cases) {
        FirFilter filter;
        filter.setSampleRateAndLength(kRate, 51);
        filter.design(c.cutoff);
        double sum = 0;
        for (int i = 0; i < 51; ++i) sum += filter.coefficient(i);
        EXPECT_NEAR(sum, c.gain, c.tolerance) << c.cutoff;
    }
    FirFilter filter;
    filter.setSampleRateAndLength(kRate, 51);
    filter.design(20);
    EXPECT_NEAR(filter.coefficient(25), 0.000907, 1e-6);
}

TEST(BandSplitter, ImpulseResponseIsTheCoefficients) {
    Splitter s;
    s.filter.design(8832);
    EXPECT_NEAR(s.filter.coefficient(25), 0.4005, 1e-4);
    const std::vector<double> h = reference::lowPass(8832, kRate, 51);
    const Bands b = s.run(impulse(80));
    for (size_t n = 0; n < 80; ++n) {
        const double expected = n < 51 ? h[n] : 0.0;
        ASSERT_NEAR(b.low[n], expected, 1e-7 * std::abs(expected)) << n;
    }
    EXPECT_EQ(b.low[0], 0.0f);
    EXPECT_EQ(b.low[50], 0.0f);
    EXPECT_NEAR(b.high[25], 1.0 - h[25], 1e-7);
}

TEST(BandSplitter, DesignAtOrAboveHalfTheRateGivesTheDelayedInput) {
    const double cutoffs[] = {22050, 22050.5, 30000, 1e12, std::numeric_limits<double>::infinity()};
    for (double cutoff : cutoffs) {
        Splitter s;
        s.filter.design(cutoff);
        EXPECT_NEAR(s.filter.coefficient(25), 1.0, 1e-15);
        for (int i = 0; i < 51; ++i)
            if (i != 25) {
                ASSERT_NEAR(s.filter.coefficient(i), 0.0, 1e-15) << cutoff << " tap " << i;
            }
        const std::vector<float> x = noise(300, 5);
        const Bands b = s.run(x);
        const std::vector<float> expected = delayed(x, 25);
        for (size_t n = 0; n < x.size(); ++n) {
            ASSERT_NEAR(b.low[n], expected[n], 1e-6f) << cutoff << " frame " << n;
            ASSERT_NEAR(b.high[n], 0.0f, 1e-6f);
        }
    }
}

TEST(BandSplitter, NegativeOrNaNCutoffSendsEverythingToTheHighBand) {
    const double cutoffs[] = {0.0, -50.0, std::nan("")};
    for (double cutoff : cutoffs) {
        Splitter s;
        s.filter.design(cutoff);
        for (int i = 0; i < 51; ++i) ASSERT_EQ(s.filter.coefficient(i), 0.0) << cutoff;
        const std::vector<float> x = noise(100, 6);
        const Bands b = s.run(x);
        const std::vector<float> expected = delayed(x, 25);
        for (size_t n = 0; n < x.size(); ++n) {
            ASSERT_EQ(b.low[n], 0.0f);
            ASSERT_EQ(b.high[n], expected[n]);
        }
    }
}

TEST(BandSplitter, BandsSumToTheInputDelayedByTwentyFive) {
    const double cutoffs[] = {20, 130.15, 1000, 3000, 8832, 15000, 21000};
    const std::vector<float> x = noise(1500, 7);
    const std::vector<float> late = delayed(x, 25);
    for (double cutoff : cutoffs) {
        Splitter s;
        s.filter.design(cutoff);
        const std::vector<double> low = reference::convolve(reference::lowPass(cutoff, kRate, 51), x);
        const Bands b = s.run(x);
        for (size_t n = 0; n < x.size(); ++n) {
            ASSERT_NEAR(b.low[n], low[n], 1e-6) << cutoff << " frame " << n;
            ASSERT_EQ(b.delayed[n], late[n]);
            ASSERT_NEAR(b.low[n] + b.high[n], late[n], 2e-7f) << cutoff << " frame " << n;
        }
    }
}

TEST(BandSplitter, RedesignKeepsTheHistoryAndSwitchesTheWholeSet) {
    // Each product h[k] x[n-k] enters the transposed state when x[n-k]
    // arrives, with the set in force then; no term is lost or mixed.
    FirFilter filter;
    filter.setSampleRateAndLength(kRate, 51);
    filter.design(1000);
    const std::vector<double> before = reference::lowPass(1000, kRate, 51);
    const std::vector<double> after = reference::lowPass(12000, kRate, 51);
    const std::vector<float> x = noise(400, 8);
    const size_t change = 200;
    for (size_t n = 0; n < x.size(); ++n) {
        if (n == change) filter.design(12000);
        float outL, outR;
        filter.processStereo(x[n], x[n], outL, outR);
        double expected = 0;
        for (size_t k = 0; k < 51 && k <= n; ++k) expected += (n - k < change ? before : after)[k] * x[n - k];
        ASSERT_NEAR(outL, expected, 1e-6) << n;
    }
}

TEST(BandSplitter, SubnormalLowBandComesOutAsPositiveZero) {
    FirFilter filter;
    filter.setSampleRateAndLength(kRate, 51);
    filter.design(8832);
    // 1.2e-38 is normal; times h[25] = 0.4 it is not.
    const float tiny = 1.2e-38f;
    ASSERT_TRUE(std::isnormal(tiny));
    for (float sign : {1.0f, -1.0f}) {
        filter.reset();
        for (int n = 0; n < 60; ++n) {
            float outL, outR;
            filter.processStereo(n == 0 ? sign * tiny : 0.0f, n == 0 ? sign * 1e-3f : 0.0f, outL, outR);
            ASSERT_EQ(outL, 0.0f) << n;
            ASSERT_FALSE(std::signbit(outL)) << n;
            if (n == 25) {  // the same path with normal values
                EXPECT_NEAR(outR, sign * 0.4005e-3f, 1e-7f);
            }
        }
    }
}

TEST(BandSplitter, ResetClearsTheHistoryOnly) {
    Splitter s;
    s.filter.design(5000);
    s.run(noise(100, 9));
    s.filter.reset();
    s.delay.reset();
    const Bands silent = s.run(std::vector<float>(60, 0.0f));
    for (size_t n = 0; n < 60; ++n) {
        ASSERT_EQ(silent.low[n], 0.0f);
        ASSERT_EQ(silent.delayed[n], 0.0f);
    }
    EXPECT_NEAR(s.filter.coefficient(25), 2 * 5000 / kRate, 1e-15);
}

TEST(BandSplitter, MonoDelayUsesTheLeftLine) {
    CompensationDelay delay;
    delay.setSampleRateAndLength(kRate, 51);
    const std::vector<float> x = noise(100, 10);
    const std::vector<float> expected = delayed(x, 25);
    for (size_t n = 0; n < x.size(); ++n) {
        float out;
        delay.processMono(x[n], out);
        ASSERT_EQ(out, expected[n]);
    }
}

TEST(BandSplitter, RunsGiveTheTransposedSumsWithEachInputsOwnSet) {
    // y[n] = h0 x[n] + (h1 x[n-1] + (... + h[N-1] x[n-N+1])) in doubles, each
    // h taken from the set in force when its x arrived, rounded to float and
    // flushed: exactly, for runs of any length, redesigns between runs
    // (two of them closer together than the filter is long), in place or
    // not, at the plug-in's length and a short and a long one. The runs of
    // up to four frames come several at a time and in stretches longer than
    // the filter (their own path, which warms up over N - 1 frames), and
    // alone from frame 3000 to 4100, past the end of the filter's history.
    struct Redesign {
        size_t at;
        double cutoff;
    };
    const Redesign redesigns[] = {{0, 1000},  {300, 12000},  {320, 3000},  {2000, 8832},
                                  {2049, 20}, {2050, 15000}, {4100, 22050}};
    const size_t runs[] = {1, 7, 64, 333, 1500, 2, 49, 51, 1024, 8, 1025, 3, 4, 1, 2, 5, 3, 3, 4, 2, 1,
                           4, 4, 2,  3,   1,    4, 3,  2,  4,    1, 3,    2, 4, 4, 3, 1, 2, 4, 3, 2, 4,
                           1, 1, 4,  3,   2,    4, 3,  1,  2,    4, 4,    3, 2, 1, 4, 2, 3, 4, 1, 2, 3,
                           4, 4, 1,  3,   2,    4, 2,  1,  3,    4, 4,    2, 1, 3, 4, 2, 1, 4, 3, 3};
    const size_t frames = 6000;
    std::vector<float> left = noise(frames, 15), right = noise(frames, 16, 0.25f);
    for (size_t n = 2500; n < 2900; ++n) left[n] *= 3e-38f;  // products below the smallest normal float

    for (int32_t taps : {51, 7, 55, 107}) {
        FirFilter filter;
        filter.setSampleRateAndLength(kRate, taps);
        ASSERT_EQ(filter.length(), taps);
        const size_t length = static_cast<size_t>(taps);
        std::vector<std::vector<double>> sets;  // as the filter holds them (their design is tested above)
        std::vector<size_t> setOf(frames);      // set in force when x[n] arrived
        std::vector<float> outL(frames), outR(frames);
        size_t next = 0;
        for (size_t n = 0, r = 0; n < frames; ++r) {
            if (next < std::size(redesigns) && redesigns[next].at == n) {
                filter.design(redesigns[next++].cutoff);
                sets.emplace_back(length);
                for (int32_t i = 0; i < taps; ++i) sets.back()[static_cast<size_t>(i)] = filter.coefficient(i);
            }
            const size_t limit = next < std::size(redesigns) ? redesigns[next].at : frames;
            const size_t wanted = n >= 3000 && n < 4100 ? 1 + r % 4 : runs[r % std::size(runs)];
            const size_t run = std::min(wanted, limit - n);
            for (size_t i = n; i < n + run; ++i) setOf[i] = sets.size() - 1;
            const int32_t count = static_cast<int32_t>(run);
            if (r % 3 == 1) {  // in place
                std::copy(left.begin() + n, left.begin() + n + run, outL.begin() + n);
                std::copy(right.begin() + n, right.begin() + n + run, outR.begin() + n);
                filter.processRun(&outL[n], &outR[n], &outL[n], &outR[n], count);
            } else {
                filter.processRun(&left[n], &right[n], &outL[n], &outR[n], count);
            }
            n += run;
        }
        auto expected = [&](const std::vector<float>& x, size_t n) {
            double sum = 0.0;
            for (size_t k = length; k-- > 0;)
                if (k <= n) sum = sets[setOf[n - k]][k] * static_cast<double>(x[n - k]) + sum;
            const float y = static_cast<float>(sum);
            return std::fpclassify(y) == FP_SUBNORMAL || y == 0.0f ? 0.0f : y;
        };
        size_t flushed = 0;
        for (size_t n = 0; n < frames; ++n) {
            const float l = expected(left, n);
            ASSERT_EQ(outL[n], l) << taps << " taps, frame " << n;
            ASSERT_EQ(outR[n], expected(right, n)) << taps << " taps, frame " << n;
            ASSERT_FALSE(std::signbit(outL[n]) && outL[n] == 0.0f) << taps << " taps, frame " << n;
            if (l == 0.0f && std::abs(left[n]) > 0.0f) ++flushed;
        }
        EXPECT_GT(flushed, 20u) << taps << " taps: the tiny stretch reaches the flush";
    }
}

TEST(BandSplitter, DelayRunsGiveTheInputTwentyFiveFramesLate) {
    CompensationDelay delay;
    delay.setSampleRateAndLength(kRate, 51);
    const std::vector<float> left = noise(3000, 17), right = noise(3000, 18);
    const std::vector<float> lateL = delayed(left, 25), lateR = delayed(right, 25);
    const size_t runs[] = {1, 24, 25, 26, 3, 100, 512, 7};
    std::vector<float> outL(left.size()), outR(right.size());
    for (size_t n = 0, r = 0; n < left.size(); ++r) {
        const size_t run = std::min(runs[r % std::size(runs)], left.size() - n);
        if (r % 2 == 1) {  // in place
            std::copy(left.begin() + n, left.begin() + n + run, outL.begin() + n);
            std::copy(right.begin() + n, right.begin() + n + run, outR.begin() + n);
            delay.processRun(&outL[n], &outR[n], &outL[n], &outR[n], static_cast<int32_t>(run));
        } else {
            delay.processRun(&left[n], &right[n], &outL[n], &outR[n], static_cast<int32_t>(run));
        }
        n += run;
    }
    for (size_t n = 0; n < left.size(); ++n) {
        ASSERT_EQ(outL[n], lateL[n]) << n;
        ASSERT_EQ(outR[n], lateR[n]) << n;
    }
}
