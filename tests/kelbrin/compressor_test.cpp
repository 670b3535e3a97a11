// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// The compressor engine alone, against the formulas it is built from.
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <limits>
#include <random>
#include <vector>

#include "compressor.h"
#include "compressor_inspection.h"
#include "float_bits.h"
#include "reference_compressor.h"
#include "signals.h"

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

struct HostValues {
    float threshold = 0.0f, ratio = 0.5f, attack = 0.0f, release = 0.0f, knee = 0.0f, arc = 0.0f;
};

void setValues(Compressor& c, const HostValues& v) {
    c.setThreshold(v.threshold);
    c.setRatio(v.ratio);
    c.setAttack(v.attack);
    c.setRelease(v.release);
    c.setKnee(v.knee);
    c.setArc(v.arc);
}

Compressor makeCompressor(float rate, const HostValues& v) {
    Compressor c;
    c.setSampleRate(rate);
    setValues(c, v);
    c.reset();
    return c;
}

// Runs a constant stereo input and returns the last output frame.
std::pair<float, float> settle(Compressor& c, float left, float right, int frames) {
    float outL = 0.0f, outR = 0.0f;
    for (int i = 0; i < frames; ++i) c.process(left, right, outL, outR);
    return {outL, outR};
}

bool isPositiveZero(float x) { return x == 0.0f && !std::signbit(x); }

}  // namespace

TEST(Compressor, SmoothingCoefficientFollowsTheRateAndStaysBelowOne) {
    struct Case {
        float rate;
        double quoted;
    };  // quoted: value stated for the rate (0: none)
    const Case cases[] = {{8000.0f, 0.0},      {11025.0f, 0.0},  {44100.0f, 0.93381}, {48000.0f, 0.93881},
                          {96000.0f, 0.96834}, {384000.0f, 0.0}, {1536000.0f, 0.0}};
    for (const Case& c : cases) {
        Compressor comp;
        comp.setSampleRate(c.rate);
        const double spm = static_cast<double>(c.rate * 0.001f);
        const double b = 2.0 - std::cos(kReferencePi / spm);
        EXPECT_NEAR(inspect(comp).smoothingCoefficient(), b * b - std::sqrt(b * b - 1.0), 1e-15) << c.rate;
        if (c.quoted != 0.0) {
            EXPECT_NEAR(inspect(comp).smoothingCoefficient(), c.quoted, 1e-5) << c.rate;
        }
    }
    // Below about 6.4 kHz the formula climbs again; it is used wherever it
    // stays below 1, and held at 0.75 only where it reaches 1 (below about
    // 3.4 kHz), where the smoother would diverge.
    struct Low {
        float rate;
        double expected;
    };  // expected 0: the formula
    const Low lows[] = {{6000.0f, 0.0},  {5000.0f, 0.0},  {4000.0f, 0.0}, {3400.0f, 0.0},
                        {3000.0f, 0.75}, {2000.0f, 0.75}, {1000.0f, 0.75}};
    for (const Low& c : lows) {
        Compressor comp;
        comp.setSampleRate(c.rate);
        const double spm = static_cast<double>(c.rate * 0.001f);
        const double b = 2.0 - std::cos(kReferencePi / spm);
        const double formula = b * b - std::sqrt(b * b - 1.0);
        if (c.expected == 0.0) {
            EXPECT_LT(formula, 1.0) << c.rate;
            EXPECT_NEAR(inspect(comp).smoothingCoefficient(), formula, 1e-15) << c.rate;
        } else {
            EXPECT_GE(formula, 1.0) << c.rate;
            EXPECT_EQ(inspect(comp).smoothingCoefficient(), c.expected) << c.rate;
        }
    }
    // The values quoted for 3.4, 4 and 5 kHz.
    const Low quoted[] = {{3400.0f, 0.977}, {4000.0f, 0.852}, {5000.0f, 0.772}};
    for (const Low& c : quoted) {
        Compressor comp;
        comp.setSampleRate(c.rate);
        EXPECT_NEAR(inspect(comp).smoothingCoefficient(), c.expected, 5e-4) << c.rate;
    }
}

TEST(Compressor, ThresholdRatioAndTimesMapTheHostValue) {
    Compressor c;
    c.setSampleRate(44100.0f);
    const float spm = 44100.0f * 0.001f;

    c.setThreshold(0.0f);
    EXPECT_EQ(inspect(c).thresholdDecibels(), 0.0f);
    EXPECT_TRUE(std::signbit(inspect(c).thresholdDecibels()));  // -60 x 0
    EXPECT_DOUBLE_EQ(inspect(c).thresholdLevel(), 65536.0 + 1e-6);
    EXPECT_NEAR(inspect(c).thresholdLog2(), 16.0, 1e-9);
    c.setThreshold(1.0f);
    EXPECT_EQ(inspect(c).thresholdDecibels(), -60.0f);
    EXPECT_NEAR(inspect(c).thresholdLevel(), 65.536 + 1e-6, 1e-9);
    EXPECT_NEAR(inspect(c).thresholdLog2(), std::log2(65.536 + 1e-6), 1e-12);
    EXPECT_NEAR(inspect(c).thresholdLog2(), 6.03, 0.005);

    struct RatioCase {
        float v;
        float ratio;
        float inverse;
    };
    const RatioCase ratios[] = {{0.0f, 0.5f, 2.0f},   {0.25f, 0.75f, 1.0f / 0.75f}, {0.49f, 0.99f, 1.0f / 0.99f},
                                {0.5f, 1.0f, 1.0f},   {0.65f, 4.0f, 0.25f},         {0.95f, 10.0f, 0.1f},
                                {0.96f, 10.2f, 0.0f}, {1.0f, 11.0f, 0.0f}};
    for (const RatioCase& r : ratios) {
        c.setRatio(r.v);
        EXPECT_NEAR(inspect(c).ratio(), r.ratio, 1e-5f) << r.v;
        EXPECT_NEAR(inspect(c).inverseRatio(), r.inverse, 1e-5f) << r.v;
    }
    c.setRatio(0.95f);
    EXPECT_GT(inspect(c).inverseRatio(), 0.0f);  // 10:1 is still finite

    struct TimeCase {
        float v;
        float attackMs;
        float attackCoeff;
        float releaseMs;
    };
    const TimeCase times[] = {{0.0f, 0.0f, 1.0f, 5.0f},
                              {0.5f, 100.0f, 1.0f / (100.0f * spm), 1002.5f},
                              {1.0f, 200.0f, 1.0f / (200.0f * spm), 2000.0f}};
    for (const TimeCase& t : times) {
        c.setAttack(t.v);
        c.setRelease(t.v);
        EXPECT_FLOAT_EQ(inspect(c).attackMilliseconds(), t.attackMs);
        EXPECT_FLOAT_EQ(inspect(c).attackCoefficient(), t.attackCoeff);
        EXPECT_FLOAT_EQ(inspect(c).releaseMilliseconds(), t.releaseMs);
        EXPECT_FLOAT_EQ(inspect(c).releaseCoefficient(), 1.0f / (t.releaseMs * spm));
    }
    // An attack shorter than one frame is instant, never beyond.
    c.setAttack(1e-5f);
    EXPECT_EQ(inspect(c).attackCoefficient(), 1.0f);

    c.setKnee(0.3f);
    EXPECT_EQ(inspect(c).knee(), 0.3f);
    for (float v : {0.3f, 0.001f, 0.5f, 1.0f}) {
        c.setArc(v);
        EXPECT_TRUE(inspect(c).autoRelease()) << v;
    }
    c.setArc(0.0f);
    EXPECT_FALSE(inspect(c).autoRelease());
}

TEST(Compressor, OutOfRangeValuesAreLimitedToTheRange) {
    struct Case {
        float v;
        float limited;
    };
    const Case cases[] = {{-1.0f, 0.0f}, {kNaN, 0.0f}, {-kInf, 0.0f}, {2.0f, 1.0f}, {kInf, 1.0f}, {1e30f, 1.0f}};
    for (const Case& c : cases) {
        Compressor actual, expected;
        actual.setThreshold(c.v);
        expected.setThreshold(c.limited);
        actual.setRatio(c.v);
        expected.setRatio(c.limited);
        actual.setAttack(c.v);
        expected.setAttack(c.limited);
        actual.setRelease(c.v);
        expected.setRelease(c.limited);
        actual.setKnee(c.v);
        expected.setKnee(c.limited);
        actual.setArc(c.v);
        expected.setArc(c.limited);
        EXPECT_EQ(inspect(actual).thresholdLevel(), inspect(expected).thresholdLevel()) << c.v;
        EXPECT_EQ(inspect(actual).ratio(), inspect(expected).ratio()) << c.v;
        EXPECT_EQ(inspect(actual).inverseRatio(), inspect(expected).inverseRatio()) << c.v;
        EXPECT_EQ(inspect(actual).attackCoefficient(), inspect(expected).attackCoefficient()) << c.v;
        EXPECT_EQ(inspect(actual).releaseCoefficient(), inspect(expected).releaseCoefficient()) << c.v;
        EXPECT_EQ(inspect(actual).knee(), inspect(expected).knee()) << c.v;
        EXPECT_EQ(inspect(actual).autoRelease(), inspect(expected).autoRelease()) << c.v;
        const std::vector<float> x = noise(200, 3, 4.0f);
        for (float s : x) {
            float l, r;
            actual.process(s, -s, l, r);
            ASSERT_TRUE(std::isfinite(l) && std::isfinite(r)) << c.v;
        }
    }
}

TEST(Compressor, DelaysBySevenFramesAndScalesOnlyAboveTheThreshold) {
    // Threshold 0 dB: a full-scale impulse leaves unscaled at frame 7.
    Compressor c = makeCompressor(44100.0f, {});
    for (int i = 0; i < 20; ++i) {
        float l = 1.0f, r = 1.0f;
        c.process(i == 0 ? 1.0f : 0.0f, i == 0 ? -0.5f : 0.0f, l, r);
        EXPECT_EQ(l, i == 7 ? 1.0f : 0.0f) << i;
        EXPECT_EQ(r, i == 7 ? -0.5f : 0.0f) << i;
    }
    // Threshold -60 dB, limiting: the impulse at frame 7 meets the detector
    // raised by the impulse itself and leaves scaled.
    Compressor limiter = makeCompressor(44100.0f, {1.0f, 1.0f});
    float l = 0.0f, r = 0.0f;
    for (int i = 0; i <= 7; ++i) limiter.process(i == 0 ? 1.0f : 0.0f, 0.0f, l, r);
    EXPECT_GT(l, 0.0f);
    EXPECT_LT(l, 1.0f);
    EXPECT_FLOAT_EQ(l, inspect(limiter).lastGain());

    // 1:1 without knee leaves every frame exact even far above the threshold.
    Compressor unity = makeCompressor(48000.0f, {1.0f, 0.5f});
    const std::vector<float> x = noise(3000, 5);
    const std::vector<float> y = noise(3000, 6);
    const std::vector<float> dx = delayed(x, 7), dy = delayed(y, 7);
    for (size_t i = 0; i < x.size(); ++i) {
        unity.process(x[i], y[i], l, r);
        ASSERT_EQ(l, dx[i]) << i;
        ASSERT_EQ(r, dy[i]) << i;
    }
    EXPECT_GT(inspect(unity).smoothedLevel(), inspect(unity).thresholdLevel());  // the gain law did run
}

TEST(Compressor, ConstantInputSettlesAtTheGainOfTheLaw) {
    struct Case {
        float threshold, ratio, knee, amplitude;
    };
    const Case cases[] = {
        {1.0f / 3.0f, 0.65f, 0.0f, 1.0f},   // -20 dB, 4:1, hard
        {1.0f / 3.0f, 0.65f, 1.0f, 1.0f},   // -20 dB, 4:1, soft
        {1.0f / 3.0f, 0.95f, 0.5f, 1.0f},   // 10:1, half knee
        {2.0f / 3.0f, 0.55f, 0.25f, 0.5f},  // -40 dB, 2:1
        {0.25f, 0.8f, 0.75f, 0.9f},         // -15 dB, 7:1
        {1.0f / 3.0f, 1.0f, 1.0f, 1.0f},    // infinite: the knee does nothing
        {1.0f / 3.0f, 0.0f, 0.0f, 1.0f},    // 0.5:1 expands upwards
        {1.0f / 3.0f, 0.25f, 1.0f, 0.5f},   // 0.75:1, the knee does nothing
        {0.5f, 0.65f, 0.0f, 0.01f},         // below the threshold: no gain
    };
    for (const Case& k : cases) {
        Compressor c = makeCompressor(44100.0f, {k.threshold, k.ratio, 0.0f, 0.0f, k.knee});
        const auto out = settle(c, k.amplitude, -k.amplitude, 4000);
        CompressorSettings s;
        s.thresholdDb = -60.0 * k.threshold;
        s.ratio = ratioOf(k.ratio);
        s.knee = k.knee;
        const double expectedDb = settledGainDb(s, k.amplitude);
        EXPECT_NEAR(20.0 * std::log10(out.first / k.amplitude), expectedDb, 1e-4)
            << k.threshold << " " << k.ratio << " " << k.knee;
        EXPECT_EQ(out.first, -out.second);
    }
    // The headline figures, from the gain law by hand.
    Compressor hard = makeCompressor(44100.0f, {1.0f / 3.0f, 0.65f});
    EXPECT_NEAR(20.0 * std::log10(settle(hard, 1.0f, 1.0f, 4000).first), -15.0, 0.01);
    Compressor soft = makeCompressor(44100.0f, {1.0f / 3.0f, 0.65f, 0.0f, 0.0f, 1.0f});
    EXPECT_NEAR(20.0 * std::log10(settle(soft, 1.0f, 1.0f, 4000).first), -10.2, 0.05);
}

TEST(Compressor, InfiniteRatioBringsTheSmoothedLevelToTheThreshold) {
    for (float amplitude : {1.0f, 0.3f, 4.0f}) {
        Compressor c = makeCompressor(44100.0f, {0.5f, 1.0f, 0.0f, 0.0f, 0.7f});
        const auto out = settle(c, amplitude, 0.0f, 4000);
        EXPECT_NEAR(inspect(c).smoothedLevel() * inspect(c).lastGain() / inspect(c).thresholdLevel(), 1.0, 1e-6)
            << amplitude;
        EXPECT_NEAR(out.first, std::pow(10.0, -30.0 / 20.0), 1e-6) << amplitude;  // -30 dB threshold
    }
}

TEST(Compressor, ExpansionBoostsAboveTheThresholdOnly) {
    Compressor c = makeCompressor(44100.0f, {1.0f / 3.0f, 0.2f});  // 0.7:1 at -20 dB
    // Below: -26 dB passes exactly.
    const float quiet = 0.05f;
    float l = 0.0f, r = 0.0f;
    for (int i = 0; i < 2000; ++i) {
        c.process(quiet, quiet, l, r);
        if (i >= 7) {
            ASSERT_EQ(l, quiet) << i;
        }
    }
    EXPECT_EQ(inspect(c).lastGain(), 1.0f);
    // Above: 0.5 (-6 dB, 14 dB over) is boosted by 14 (1/0.7 - 1) dB.
    const auto out = settle(c, 0.5f, 0.5f, 4000);
    EXPECT_GT(inspect(c).lastGain(), 1.0f);
    EXPECT_NEAR(20.0 * std::log10(out.first / 0.5), 20.0 * std::log10(0.5 / 0.1) * (1.0 / 0.7 - 1.0), 1e-3);
}

TEST(Compressor, ALevelSettlingAtTheThresholdAppliesNoGain) {
    // Full scale against a 0 dB threshold: the detector input equals the
    // threshold level exactly and the smoothed level settles onto it from
    // below. No frame may be scaled: the companion subnormal sample passes
    // unflushed, which only the gain step would change.
    Compressor c = makeCompressor(44100.0f, {0.0f, 1.0f});
    const float tiny = 1e-40f;
    float l = 0.0f, r = 0.0f;
    for (int i = 0; i < 5000; ++i) {
        c.process(1.0f, tiny, l, r);
        if (i >= 7) {
            ASSERT_EQ(l, 1.0f) << i;
            ASSERT_EQ(r, tiny) << i;
        }
        ASSERT_EQ(inspect(c).lastGain(), 1.0f) << i;
    }
    EXPECT_LE(inspect(c).smoothedLevel(), inspect(c).thresholdLevel());
    EXPECT_NEAR(inspect(c).smoothedLevel(), inspect(c).thresholdLevel(), 1e-6);
}

TEST(Compressor, SilenceNeverTriggersGain) {
    for (float threshold : {0.0f, 0.5f, 1.0f}) {
        Compressor c = makeCompressor(44100.0f, {threshold, 1.0f, 0.0f, 0.0f, 1.0f, 1.0f});
        settle(c, 1.0f, 1.0f, 100);  // loud first, then silence for 20 s
        float l = 1.0f, r = 1.0f;
        for (int i = 0; i < 882000; ++i) c.process(0.0f, 0.0f, l, r);
        EXPECT_EQ(inspect(c).lastGain(), 1.0f) << threshold;
        EXPECT_LT(inspect(c).smoothedLevel(), inspect(c).thresholdLevel());
        EXPECT_NEAR(inspect(c).envelopeLevel(), 1e-6, 1e-9);
        EXPECT_TRUE(isPositiveZero(l) && isPositiveZero(r));
    }
}

TEST(Compressor, AttackZeroFollowsRisingInputAtOnceAndLongerAttacksMoveGeometrically) {
    Compressor instant = makeCompressor(44100.0f, {1.0f, 0.65f});
    float l, r;
    for (int i = 1; i <= 200; ++i) {
        const float x = 0.004f * static_cast<float>(i);
        instant.process(i % 2 ? x : 0.1f * x, i % 2 ? -0.1f * x : -x, l, r);
        ASSERT_EQ(inspect(instant).envelopeLevel(), static_cast<double>(x) * 65536.0 + 1e-6) << i;
    }
    // Attack 10 ms at 44.1 kHz: each rising frame covers the fraction k of
    // the remaining distance in the logarithm.
    Compressor slow = makeCompressor(44100.0f, {1.0f, 0.65f, 0.05f});
    const double k = 1.0 / (10.0 * 44.1);
    double e = 1e-6;
    const double f = static_cast<double>(0.8f) * 65536.0 + 1e-6;
    for (int i = 0; i < 2000; ++i) {
        slow.process(0.8f, 0.0f, l, r);
        e = std::exp(std::log(e) + k * (std::log(f) - std::log(e)));
        ASSERT_NEAR(inspect(slow).envelopeLevel() / e, 1.0, 1e-6) << i;
    }
    // An attack shorter than a frame (k would be 11) never overshoots.
    Compressor tiny = makeCompressor(44100.0f, {1.0f, 0.65f, 1e-5f});
    tiny.process(0.8f, 0.0f, l, r);
    EXPECT_EQ(inspect(tiny).envelopeLevel(), f);
}

TEST(Compressor, ReleaseIsLinearOrAutomatic) {
    // Linear: the distance to the input shrinks by the release coefficient.
    Compressor c = makeCompressor(44100.0f, {1.0f, 0.5f, 0.0f, 0.1f});  // 204.5 ms
    float l, r;
    c.process(1.0f, 1.0f, l, r);
    const double quiet = 0.1 * 65536.0 + 1e-6;
    double e = 65536.0 + 1e-6;
    for (int i = 0; i < 3000; ++i) {
        c.process(0.1f, 0.1f, l, r);
        e -= (e - quiet) / (204.5 * 44.1);
        ASSERT_NEAR(inspect(c).envelopeLevel() / e, 1.0, 1e-6) << i;
    }
    // Automatic, with no gain change: 5 ms whatever the release setting.
    Compressor arc = makeCompressor(48000.0f, {0.0f, 0.65f, 0.0f, 1.0f, 0.0f, 0.3f});
    arc.process(1.0f, 1.0f, l, r);
    e = 65536.0 + 1e-6;
    for (int i = 0; i < 500; ++i) {
        arc.process(0.0f, 0.0f, l, r);
        e -= (e - 1e-6) / (5.0 * 48.0);
        ASSERT_NEAR(inspect(arc).envelopeLevel() / e, 1.0, 1e-6) << i;
    }
}

TEST(Compressor, MatchesTheReferenceModelOnBursts) {
    struct Case {
        float rate;
        HostValues v;
        CompressorSettings s;
    };
    const Case cases[] = {
        {44100.0f, {0.5f, 0.65f, 0.05f, 0.1f, 0.0f, 0.0f}, {44100.0, -30.0, 0, 0.0, 10.0, 204.5, false}},
        {48000.0f, {0.25f, 0.8f, 0.005f, 0.0f, 1.0f, 1.0f}, {48000.0, -15.0, 0, 1.0, 1.0, 5.0, true}},
        {96000.0f, {0.75f, 1.0f, 0.0f, 0.5f, 0.0f, 0.2f}, {96000.0, -45.0, 0, 0.0, 0.0, 1002.5, true}},
        {44100.0f, {0.5f, 0.0f, 0.0f, 0.0f, 0.0f, 0.6f}, {44100.0, -30.0, 0, 0.0, 0.0, 5.0, true}},
        {1000.0f, {0.5f, 0.65f, 0.0f, 0.0f, 0.5f, 0.0f}, {1000.0, -30.0, 0, 0.5, 0.0, 5.0, false}},
        {3000.0f, {0.5f, 0.65f, 0.05f, 0.0f, 0.5f, 1.0f}, {3000.0, -30.0, 0, 0.5, 10.0, 5.0, true}},
    };
    for (const Case& k : cases) {
        Compressor c = makeCompressor(k.rate, k.v);
        CompressorSettings s = k.s;
        s.ratio = ratioOf(k.v.ratio);
        ReferenceCompressor ref(s);
        const size_t n = 20000;
        const std::vector<float> a = noise(n, 11), b = noise(n, 12);
        for (size_t i = 0; i < n; ++i) {
            const float level = (i / 2500) % 2 ? 0.02f : 0.9f;  // bursts and pauses
            float l, r;
            c.process(a[i] * level, b[i] * level, l, r);
            const auto expected = ref.process(a[i] * level, b[i] * level);
            ASSERT_NEAR(l, expected.first, 1e-6 + 1e-5 * std::fabs(expected.first)) << k.rate << " frame " << i;
            ASSERT_NEAR(r, expected.second, 1e-6 + 1e-5 * std::fabs(expected.second)) << k.rate << " frame " << i;
        }
    }
}

TEST(Compressor, LowSampleRatesStayStableAndSettle) {
    for (float rate : {1000.0f, 3000.0f}) {
        Compressor c = makeCompressor(rate, {1.0f / 3.0f, 0.65f});
        const auto out = settle(c, 1.0f, 1.0f, 2000);
        EXPECT_NEAR(20.0 * std::log10(out.first), -15.0, 0.01) << rate;
        settle(c, 0.0f, 0.0f, 2000);
        EXPECT_TRUE(std::isfinite(inspect(c).smoothedLevel()));
        EXPECT_LT(inspect(c).smoothedLevel(), 1e-3) << rate;  // decayed, not diverged
    }
}

TEST(Compressor, SubnormalResultsComeOutAsPositiveZero) {
    // -60 dB limiting pulls full scale down to about 0.001: a 1e-38 companion
    // would become subnormal and must come out as +0, whatever its sign.
    for (float companion : {2e-38f, -2e-38f, 5e-39f}) {
        Compressor c = makeCompressor(44100.0f, {1.0f, 1.0f});
        const auto out = settle(c, 1.0f, companion, 3000);
        EXPECT_NEAR(out.first, 0.001, 1e-5);
        EXPECT_TRUE(isPositiveZero(out.second)) << companion;
    }
    // A normal result keeps its value.
    Compressor c = makeCompressor(44100.0f, {1.0f, 1.0f});
    EXPECT_NEAR(settle(c, 1.0f, -1e-30f, 3000).second, -1e-33f, 1e-38f);
}

TEST(Compressor, ResetClearsHistoryAndKeepsSettings) {
    Compressor c = makeCompressor(44100.0f, {0.5f, 0.8f, 0.1f, 0.2f, 0.4f, 1.0f});
    const std::vector<float> x = noise(1000, 21);
    float l, r;
    for (float s : x) c.process(s, s, l, r);
    c.reset();
    Compressor fresh = makeCompressor(44100.0f, {0.5f, 0.8f, 0.1f, 0.2f, 0.4f, 1.0f});
    EXPECT_EQ(inspect(c).lastGain(), 1.0f);
    for (size_t i = 0; i < x.size(); ++i) {
        float fl, fr;
        c.process(x[i], -x[i], l, r);
        fresh.process(x[i], -x[i], fl, fr);
        ASSERT_EQ(l, fl) << i;
        ASSERT_EQ(r, fr) << i;
    }
}

TEST(Compressor, AutomaticReleaseAfterARatioSwitchStillFalls) {
    // Boosting at 0.5:1 stores a gain of 10; switched to 4:1 the next release
    // frame must still pull the envelope down, not push it up.
    Compressor c = makeCompressor(44100.0f, {1.0f / 3.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f});
    settle(c, 1.0f, 1.0f, 4000);
    ASSERT_GT(inspect(c).lastGain(), 9.0f);
    c.setRatio(0.65f);
    const double before = inspect(c).envelopeLevel();
    float l, r;
    c.process(0.0f, 0.0f, l, r);
    EXPECT_LT(inspect(c).envelopeLevel(), before);
    EXPECT_GT(inspect(c).envelopeLevel(), 1e-6);
    for (int i = 0; i < 20000; ++i) {
        c.process(0.0f, 0.0f, l, r);
        ASSERT_TRUE(std::isfinite(l) && inspect(c).envelopeLevel() > 0.0) << i;
    }
}

TEST(Compressor, NonFiniteInputDoesNotPoisonTheDetector) {
    for (float bad : {kNaN, kInf, -kInf}) {
        Compressor c = makeCompressor(44100.0f, {1.0f / 3.0f, 0.65f});
        float l, r;
        c.process(bad, 0.0f, l, r);
        EXPECT_TRUE(std::isfinite(inspect(c).envelopeLevel()) && std::isfinite(inspect(c).smoothedLevel()));
        const auto out = settle(c, 1.0f, 1.0f, 60000);
        EXPECT_NEAR(20.0 * std::log10(out.first), -15.0, 0.01) << bad;
    }
}

namespace {

// The compressor's formulas run plainly in double precision, one frame at a
// time: the library's pow, log2 and exp2, the reference gain law, a division
// for every release step, and the automatic release from the previous
// frame's stored (float) gain. It takes the engine's own coefficients
// (the float-derived times, smoother and threshold), so the two differ only
// by rounding and by the engine's fitted polynomials.
class PlainCompressor {
public:
    explicit PlainCompressor(const Compressor& c)
        : smoothing(inspect(c).smoothingCoefficient()),
          attack(inspect(c).attackCoefficient()),
          release(inspect(c).releaseCoefficient()),
          perMs(inspect(c).samplesPerMillisecond()),
          threshold(inspect(c).thresholdLevel()),
          thresholdLog(inspect(c).thresholdLog2()),
          arc(inspect(c).autoRelease()) {
        law.knee = inspect(c).knee();
        law.ratio = inspect(c).inverseRatio() == 0.0f ? std::numeric_limits<double>::infinity() : inspect(c).ratio();
    }

    std::pair<float, float> process(float left, float right) {
        const double level = std::max(std::fabs(static_cast<double>(left)), std::fabs(static_cast<double>(right))) *
                                 Compressor::kFullScale +
                             Compressor::kLevelOffset;
        if (envelope < level) {
            envelope = attack == 1.0 ? level : envelope * std::pow(level / envelope, attack);
        } else if (arc) {
            const double stored = static_cast<float>(gain);
            const double depth = std::min(stored, 1.0 / stored);
            envelope -= (envelope - level) / (((1.0 - depth) * 1995.0 + 5.0) * perMs);
        } else {
            envelope -= (envelope - level) * release;
        }
        smoothed = envelope + smoothing * (smoothed - envelope);
        const bool above = smoothed > threshold;
        gain = above ? std::min(std::exp2(referenceGainLog2(law, std::log2(smoothed) - thresholdLog, thresholdLog)),
                                static_cast<double>(FLT_MAX))
                     : 1.0;
        history.emplace_back(left, right);
        const std::pair<float, float> out = history.size() > 7 ? history.front() : std::pair<float, float>(0.0f, 0.0f);
        if (history.size() > 7) history.pop_front();
        if (!above) return out;
        const float g = static_cast<float>(gain);
        return {flushSubnormal(out.first * g), flushSubnormal(out.second * g)};
    }

    double smoothedLevel() const { return smoothed; }

private:
    const double smoothing, attack, release, perMs, threshold, thresholdLog;
    const bool arc;
    CompressorSettings law;
    double envelope = Compressor::kLevelOffset, smoothed = Compressor::kLevelOffset, gain = 1.0;
    std::deque<std::pair<float, float>> history;
};

}  // namespace

TEST(Compressor, GainLawMatchesTheReferenceLawToDoublePrecision) {
    const HostValues settings[] = {
        {0.5f, 0.9f, 0.0f, 0.0f, 0.5f},   // 9:1, half knee
        {1.0f, 0.65f, 0.0f, 0.0f, 0.0f},  // 4:1 hard, -60 dB
        {0.1f, 0.52f, 0.0f, 0.0f, 1.0f},  // 1.4:1 soft, -6 dB
        {0.5f, 1.0f, 0.0f, 0.0f, 0.7f},   // infinite
        {0.4f, 0.0f, 0.0f, 0.0f, 0.3f},   // 0.5:1 expansion
        {0.0f, 0.5f, 0.0f, 0.0f, 0.6f},   // 1:1 with knee at 0 dB
    };
    for (const HostValues& v : settings) {
        const Compressor c = makeCompressor(44100.0f, v);
        CompressorSettings law;
        law.knee = inspect(c).knee();
        law.ratio = inspect(c).inverseRatio() == 0.0f ? std::numeric_limits<double>::infinity() : inspect(c).ratio();
        double worst = 0.0;
        // From just above the threshold to 2^140 detector units.
        for (double octaves = 1e-9; inspect(c).thresholdLog2() + octaves < 140.0; octaves *= 1.001) {
            const double level = inspect(c).thresholdLevel() * std::exp2(octaves);
            const double expected =
                std::min(std::exp2(referenceGainLog2(law, std::log2(level / inspect(c).thresholdLevel()),
                                                     inspect(c).thresholdLog2())),
                         static_cast<double>(FLT_MAX));
            worst = std::max(worst, std::fabs(inspect(c).gainAt(level) / expected - 1.0));
        }
        EXPECT_LE(worst, 1e-13) << v.threshold << " " << v.ratio << " " << v.knee;
    }
    // The automatic release follows the stored float gain: 5 ms without a
    // gain change, towards 2000 ms as the gain falls, the reciprocal depth
    // for a boost.
    const Compressor c = makeCompressor(44100.0f, {0.5f, 0.9f, 0.0f, 0.0f, 0.5f});
    const double perMs = inspect(c).samplesPerMillisecond();
    const float gains[] = {1.0f, 0.5f, 0.1f, 1e-6f, 0.0f, 2.0f, 1.0f + 0x1p-23f};
    for (float g : gains) {
        const double depth = g <= 1.0f ? double(g) : 1.0 / double(g);
        EXPECT_NEAR(inspect(c).releaseRateAfter(g) * (((1.0 - depth) * 1995.0 + 5.0) * perMs), 1.0, 1e-15) << g;
    }
    // 1:1 without knee: exactly 1 however far above.
    const Compressor unity = makeCompressor(44100.0f, {1.0f, 0.5f});
    for (double level : {70.0, 1e3, 65536.0, 1e20}) EXPECT_EQ(inspect(unity).gainAt(level), 1.0) << level;
}

TEST(Compressor, RunsFollowThePlainFormulasWhereTheFitsStandIn) {
    // Signals: steady noise (the level wanders a little and fits serve
    // long), noise whose loudness sweeps slowly over 30 dB with bursts, and
    // noise that hovers around the threshold (fits must stay clear of it).
    // Every fast path's gain is the float of the law, so the samples are
    // those of the formulas computed plainly, bit for bit. (The model here
    // is written apart from the engine, with the C library's logarithm and
    // power and the release in its textbook order: its levels and gains
    // differ from the engine's in the last bits of a double, about 1e-15,
    // so the two could round a gain apart only where the gain lies that
    // close to a tie between two floats, which none of these frames does.)
    const size_t n = 200000;
    const std::vector<float> a = noise(n, 31), b = noise(n, 32);
    enum Shape { kSteady, kSweeping, kHovering };
    const auto input = [&](Shape shape, size_t i, float x) {
        if (shape == kSteady) return 0.25f * x;
        if (shape == kHovering) return 0.045f * x * static_cast<float>(1.0 + 0.2 * std::sin(i * 0.0007));
        const double sweep = std::pow(10.0, -1.5 * (0.5 + 0.5 * std::sin(i * 0.00011)));
        return static_cast<float>(x * sweep * ((i / 7000) % 4 == 3 ? 0.1 : 1.0));
    };
    struct Case {
        const char* name;
        float rate;
        HostValues v;
        Shape shape;
        double servedAtLeast;
    };
    const Case cases[] = {
        {"-30 dB 9:1 knee 0.5 0.2 ms ARC", 44100.0f, {0.5f, 0.9f, 0.001f, 0.0f, 0.5f, 1.0f}, kSteady, 0.9},
        {"the same, sweeping", 44100.0f, {0.5f, 0.9f, 0.001f, 0.0f, 0.5f, 1.0f}, kSweeping, 0.3},
        {"instant attack, ARC", 48000.0f, {0.4f, 0.7f, 0.0f, 0.0f, 0.2f, 1.0f}, kSweeping, 0.3},
        {"0.5:1 expansion, ARC", 44100.0f, {0.6f, 0.0f, 0.01f, 0.0f, 0.0f, 1.0f}, kSweeping, 0.3},
        {"infinite, no ARC, 200 ms release", 96000.0f, {0.3f, 1.0f, 0.002f, 0.1f, 0.6f, 0.0f}, kSweeping, 0.3},
        {"hovering at -30 dB, ARC", 44100.0f, {0.5f, 0.75f, 0.0f, 0.0f, 0.5f, 1.0f}, kHovering, 0.0},
        {"3 kHz, ARC", 3000.0f, {0.5f, 0.65f, 0.05f, 0.0f, 0.5f, 1.0f}, kSweeping, 0.3},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Compressor c = makeCompressor(k.rate, k.v);
        PlainCompressor plain(c);
        size_t served = 0;
        double worstLevel = 0.0;
        for (size_t i = 0; i < n; ++i) {
            const float l = input(k.shape, i, a[i]), r = input(k.shape, i, b[i]);
            float outL, outR;
            c.process(l, r, outL, outR);
            const auto expected = plain.process(l, r);
            worstLevel = std::max(worstLevel, std::fabs(inspect(c).smoothedLevel() / plain.smoothedLevel() - 1.0));
            ASSERT_EQ(outL, expected.first) << i;
            ASSERT_EQ(outR, expected.second) << i;
            served += inspect(c).smoothedLevel() >= inspect(c).fittedLow() &&
                      inspect(c).smoothedLevel() <= inspect(c).fittedHigh();
        }
        EXPECT_LE(worstLevel, 1e-12);
        EXPECT_GE(static_cast<double>(served) / n, k.servedAtLeast);
    }
}

TEST(Compressor, RunsGiveWhatSingleFramesGiveWhateverTheSplit) {
    struct Case {
        float rate;
        HostValues first, second;
    };
    const Case cases[] = {
        {44100.0f, {0.5f, 0.9f, 0.001f, 0.0f, 0.5f, 1.0f}, {0.3f, 0.0f, 0.0f, 0.2f, 0.0f, 1.0f}},
        {48000.0f, {0.6f, 0.7f, 0.0f, 0.1f, 0.3f, 0.0f}, {0.6f, 0.7f, 0.0f, 0.1f, 0.3f, 1.0f}},
        {8000.0f, {0.2f, 1.0f, 0.01f, 0.5f, 1.0f, 1.0f}, {0.5f, 0.65f, 0.0f, 0.0f, 0.5f, 0.0f}},
    };
    const size_t n = 30000;
    const std::vector<float> a = noise(n, 41, 0.6f), b = noise(n, 42, 0.6f);
    std::mt19937 random(17);
    for (const Case& k : cases) {
        Compressor single = makeCompressor(k.rate, k.first);
        Compressor runs = makeCompressor(k.rate, k.first);
        std::vector<float> expectedL(n), expectedR(n), outL(a), outR(b);  // runs work in place
        for (size_t i = 0; i < n; ++i) {
            if (i == n / 2) setValues(single, k.second);
            single.process(a[i], b[i], expectedL[i], expectedR[i]);
        }
        for (size_t done = 0; done < n;) {
            size_t frames = random() % 3 == 0 ? random() % 8 : random() % 700;
            frames = std::min(frames, (done < n / 2 ? n / 2 : n) - done);
            if (done == n / 2) setValues(runs, k.second);
            runs.processRun(&outL[done], &outR[done], &outL[done], &outR[done], static_cast<int32_t>(frames));
            done += frames;
        }
        for (size_t i = 0; i < n; ++i) {
            ASSERT_EQ(outL[i], expectedL[i]) << k.rate << " frame " << i;
            ASSERT_EQ(outR[i], expectedR[i]) << k.rate << " frame " << i;
        }
        EXPECT_EQ(inspect(runs).smoothedLevel(), inspect(single).smoothedLevel());
        EXPECT_EQ(inspect(runs).lastGain(), inspect(single).lastGain());
    }
}

// The few-frames path with its gains takes the form that the settings call
// for: each change of the attack or of the automatic release alone, between
// runs of 1 to 4 frames, gives what single frames between the gains give.
TEST(Compressor, FewGainedRunsFollowEachAttackAndReleaseChange) {
    struct Change {
        const char* name;
        void (*apply)(Compressor&);
    };
    const Change changes[] = {
        {"none", [](Compressor&) {}},
        {"slow attack", [](Compressor& c) { c.setAttack(0.05f); }},
        {"ARC on", [](Compressor& c) { c.setArc(1.0f); }},
        {"instant attack", [](Compressor& c) { c.setAttack(0.0f); }},
        {"ARC off", [](Compressor& c) { c.setArc(0.0f); }},
        {"slow attack again", [](Compressor& c) { c.setAttack(0.02f); }},
    };
    const float inputGain = 2.0f, outputGain = 0.5f;
    const size_t perChange = 3000;
    const std::vector<float> a = noise(perChange * 6, 51, 0.6f), b = noise(perChange * 6, 52, 0.6f);
    const HostValues start = {0.5f, 0.9f, 0.0f, 0.1f, 0.0f, 0.0f};  // -30 dB, 9:1: the noise is compressed
    Compressor single = makeCompressor(44100.0f, start);
    Compressor runs = makeCompressor(44100.0f, start);
    std::mt19937 random(23);
    size_t done = 0;
    for (const Change& change : changes) {
        change.apply(single);
        change.apply(runs);
        for (const size_t end = done + perChange; done < end;) {
            const auto frames = static_cast<int32_t>(std::min<size_t>(1 + random() % 4, end - done));
            float outL[4], outR[4];
            runs.processFewGained(&a[done], &b[done], outL, outR, frames, inputGain, outputGain);
            for (int32_t i = 0; i < frames; ++i) {
                float l, r;
                single.process(Compressor::gained(inputGain, a[done + i]), Compressor::gained(inputGain, b[done + i]),
                               l, r);
                ASSERT_EQ(outL[i], Compressor::gained(outputGain, l)) << change.name << " frame " << done + i;
                ASSERT_EQ(outR[i], Compressor::gained(outputGain, r)) << change.name << " frame " << done + i;
            }
            done += static_cast<size_t>(frames);
        }
    }
}

TEST(FittedGainLaw, RoundsAlikeOnlyWhereNoFloatMidpointLiesWithinTheError) {
    // Midpoints between neighbouring floats, and values a little off them:
    // within the error the check must refuse, beyond it accept.
    std::mt19937 random(5);
    std::uniform_real_distribution<float> unit(1e-6f, 8.0f);
    const double e = FittedGainLaw::kFitError;
    for (int i = 0; i < 20000; ++i) {
        const float f = unit(random);
        const double midpoint = 0.5 * (static_cast<double>(f) + std::nextafter(f, 2.0f * f));
        for (double offset : {0.0, 0.5 * e, -0.5 * e, 0.99 * e, -0.99 * e})
            EXPECT_FALSE(FittedGainLaw::roundsAlike(midpoint * (1.0 + offset))) << f << " " << offset;
        for (double offset : {4.0 * e, -4.0 * e, 1e-9, -1e-9}) {
            const double g = midpoint * (1.0 + offset);
            ASSERT_TRUE(FittedGainLaw::roundsAlike(g)) << f << " " << offset;
        }
        // Whatever it accepts rounds as every value within the error does.
        const double g = static_cast<double>(f) * (1.0 + std::ldexp(unit(random) - 4.0f, -24));
        if (FittedGainLaw::roundsAlike(g)) {
            ASSERT_EQ(static_cast<float>(g * (1.0 + e)), static_cast<float>(g)) << g;
            ASSERT_EQ(static_cast<float>(g * (1.0 - e)), static_cast<float>(g)) << g;
        }
    }
    // Far outside the normal floats, and not numbers, it never accepts.
    for (double g : {0.0, 1e-35, 1e35, std::numeric_limits<double>::infinity(), std::nan("")})
        EXPECT_FALSE(FittedGainLaw::roundsAlike(g)) << g;
}

TEST(Compressor, FramesLeftToTheLawGetTheLawsGainWhileTheLawChangesEveryBlock) {
    // As under a host's automation: threshold, ratio, knee and attack move
    // before every 64-frame block while the loudness rises and falls, so the
    // level keeps moving through fits and every change clears them. On each
    // frame the main fit did not cover, the gain is the law's own, rounded
    // to float, whether the standby fit or the law gave it; and the standby
    // serves most of those frames.
    struct Case {
        const char* name;
        float ratioFrom, ratioTo, arc;
    };
    const Case cases[] = {
        {"compression with knee, ARC", 0.6f, 0.95f, 1.0f},
        {"expansion, no ARC", 0.0f, 0.45f, 0.0f},
        {"through infinite, ARC", 0.9f, 1.0f, 1.0f},
    };
    const size_t n = 120000;
    const std::vector<float> a = noise(n, 51), b = noise(n, 52);
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Compressor c = makeCompressor(44100.0f, {0.5f, k.ratioFrom, 0.05f, 0.2f, 0.5f, k.arc});
        size_t leftToLaw = 0, byStandby = 0;
        for (size_t i = 0; i < n; ++i) {
            if (i % 64 == 0) {
                const float t = static_cast<float>(i) / n;
                c.setThreshold(0.4f + 0.3f * t);
                c.setRatio(k.ratioFrom + (k.ratioTo - k.ratioFrom) * t);
                c.setKnee(t);
                c.setAttack(0.01f + 0.2f * t);
            }
            const float loudness = static_cast<float>(std::pow(10.0, -1.2 * (0.5 + 0.5 * std::sin(i * 0.0003))));
            // Which fits cover what before the frame; the level is the frame's.
            const CompressorInspection before = inspect(c);
            const double low = before.fittedLow(), high = before.fittedHigh();
            Compressor standbyView = c;
            float outL, outR;
            c.process(a[i] * loudness, b[i] * loudness, outL, outR);
            const double level = inspect(c).smoothedLevel();
            if (!(level > inspect(c).thresholdLevel()) || (level >= low && level <= high)) continue;
            ++leftToLaw;
            byStandby += inspect(standbyView).standbyCovers(level);
            ASSERT_EQ(inspect(c).lastGain(), static_cast<float>(inspect(c).gainAt(level))) << "frame " << i;
        }
        EXPECT_GT(leftToLaw, n / 20);
        EXPECT_GT(byStandby, leftToLaw / 2);
    }
}
