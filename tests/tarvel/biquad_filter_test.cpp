// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// BiquadFilter alone, against the double-precision cookbook reference.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>

#include "biquad_filter.h"
#include "reference_biquad.h"
#include "signals.h"

namespace {

// Checks the float filter against a double-precision reference, both in its output samples and in
// its coefficients. The tests build a filter through one helper, then feed it seeded noise, a sine
// or an impulse. Where the reference is used, it gets the same settings and is stepped once per
// sample along with the filter, because both carry a history. The later tests turn to the edges:
// half the sample rate, refused designs, subnormal values and redesigns in mid-stream.
const FilterResponse kResponses[] = {
    FilterResponse::LowPass, FilterResponse::HighPass, FilterResponse::BandPassSkirt, FilterResponse::BandPassPeak,
    FilterResponse::Notch,   FilterResponse::Peaking,  FilterResponse::LowShelf,      FilterResponse::HighShelf};

// Converts by number, so both enumerations must list the responses in the same order.
Shape shapeOf(FilterResponse r) { return static_cast<Shape>(static_cast<int>(r)); }

// The rate goes in first because design takes no rate of its own and works from the one the filter
// holds.
BiquadFilter designed(FilterResponse response, double rate, double f, double q, double gain) {
    BiquadFilter filter;
    filter.setSampleRate(rate);
    filter.design(response, f, q, gain);
    return filter;
}

// Compares bits instead of values: == would call +0 and -0 equal, and a NaN unequal to itself.
bool sameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

bool sameCoefficients(const BiquadCoefficients& a, const BiquadCoefficients& b) {
    return sameBits(a.c0, b.c0) && sameBits(a.c1, b.c1) && sameBits(a.c2, b.c2) && sameBits(a.c3, b.c3) &&
           sameBits(a.c4, b.c4);
}

// Both poles of 1 - c3 z^-1 - c4 z^-2 strictly inside the unit circle.
bool stable(const BiquadCoefficients& c) {
    // The stability triangle for a second-order section. c3 = 1.9 with c4 = -0.95 passes, as 1.9 <
    // 1.95; c3 = 2 with c4 = -1, a double pole at z = 1, fails both conditions. Doubles keep 1 -
    // c4 from being rounded to a float when the margin is tiny.
    return std::fabs(double(c.c4)) < 1.0 && std::fabs(double(c.c3)) < 1.0 - double(c.c4);
}

}  // namespace

TEST(BiquadFilter, FreshEngineIsTransparent) {
    BiquadFilter filter;
    const std::vector<float> x = noise(1000, 1), z = noise(1000, 2);
    for (size_t i = 0; i < x.size(); ++i) {
        float l = 0, r = 0, m = 0;
        filter.processStereo(x[i], z[i], l, r);
        // Exact equality, not a tolerance: a filter that was never designed must copy its input,
        // also with stereo and mono calls interleaved.
        ASSERT_EQ(l, x[i]);
        ASSERT_EQ(r, z[i]);
        filter.processMono(z[i], m);
        ASSERT_EQ(m, z[i]);
    }
    EXPECT_EQ(filter.sampleRate(), 44100.0);
}

TEST(BiquadFilter, EveryResponseFollowsTheCookbookSampleBySample) {
    struct Setting {
        double rate, f, q, gain;
    };
    const Setting settings[] = {{44100, 1000, 0.707, 6}, {44100, 250, 4.0, -12}, {48000, 9000, 0.5, 15},
                                {96000, 3000, 8.0, -15}, {8000, 3000, 1.5, 3},   {192000, 40000, 2.0, 9}};
    const std::vector<float> left = noise(8000, 11), right = noise(8000, 12, 0.5f);
    for (FilterResponse response : kResponses) {
        for (const Setting& s : settings) {
            BiquadFilter filter = designed(response, s.rate, s.f, s.q, s.gain);
            const ReferenceCoefficients ref = cookbook(shapeOf(response), s.rate, s.f, s.q, s.gain);
            // One reference per channel, since each channel needs a history of its own.
            ReferenceBiquad refLeft(ref), refRight(ref);
            // Rounding error grows with the level, so the tolerance follows the peak gain: a gain
            // of 2 allows 2e-5, while a gain of 0.5 still gets 1e-5 from the floor of 1.
            const double tolerance = 1e-5 * std::max(1.0, peakGain(ref, 2000));
            for (size_t i = 0; i < left.size(); ++i) {
                float l = 0, r = 0;
                filter.processStereo(left[i], right[i], l, r);
                ASSERT_NEAR(l, refLeft.step(left[i]), tolerance)
                    << "response " << int(response) << " rate " << s.rate << " f " << s.f << " at " << i;
                ASSERT_NEAR(r, refRight.step(right[i]), tolerance) << "right, response " << int(response);
            }
        }
    }
}

TEST(BiquadFilter, MonoUsesTheLeftHistory) {
    BiquadFilter stereo = designed(FilterResponse::Peaking, 44100, 2000, 2, 9);
    // Copied before any frame is processed, so both filters start with the same coefficients and
    // history.
    BiquadFilter mono = stereo;
    const std::vector<float> x = noise(500, 3);
    for (float v : x) {
        float l = 0, r = 0, m = 0;
        // The right channel gets a constant instead of v, so any leak into the left one would
        // break the match with mono.
        stereo.processStereo(v, 0.25f, l, r);
        mono.processMono(v, m);
        ASSERT_EQ(m, l);
    }
    // The stereo pair's right history is independent of the left one.
    float l = 0, r = 0;
    // With silence as input the output comes from the histories alone. The left one has seen noise
    // and the right one a constant, so equal outputs would mean they are shared.
    stereo.processStereo(0.0f, 0.0f, l, r);
    EXPECT_NE(l, r);
}

TEST(BiquadFilter, BandPassesDifferOnlyInTheirCentreGain) {
    // Skirt: gain q at the centre; peak: 0 dB whatever q.
    for (double q : {0.5, 2.0, 8.0}) {
        const std::vector<float> x = sine(20000, 1000, 48000);
        BiquadFilter skirt = designed(FilterResponse::BandPassSkirt, 48000, 1000, q, 0);
        BiquadFilter peak = designed(FilterResponse::BandPassPeak, 48000, 1000, q, 0);
        float skirtPeak = 0, peakPeak = 0;
        for (size_t i = 0; i < x.size(); ++i) {
            float a = 0, b = 0;
            skirt.processMono(x[i], a);
            peak.processMono(x[i], b);
            // Leaves out the start-up transient. The remaining 4999 frames span about 104 periods
            // of 48 samples, and 48 divides by 4, so samples fall on the crests and the maximum is
            // the true amplitude.
            if (i > 15000) {
                skirtPeak = std::max(skirtPeak, std::fabs(a));
                peakPeak = std::max(peakPeak, std::fabs(b));
            }
        }
        EXPECT_NEAR(skirtPeak, q, 2e-3 * q) << q;
        EXPECT_NEAR(peakPeak, 1.0, 2e-3) << q;
    }
}

TEST(BiquadFilter, GainResponsesAtZeroDecibelsAreUnity) {
    for (FilterResponse response : {FilterResponse::Peaking, FilterResponse::LowShelf, FilterResponse::HighShelf}) {
        for (double f : {50.0, 1000.0, 15000.0}) {
            BiquadFilter filter = designed(response, 44100, f, 3.0, 0.0);
            const BiquadCoefficients& c = filter.coefficients();
            EXPECT_NEAR(c.c0, 1.0f, 1e-6f);
            // At 0 dB the numerator equals the denominator. The filter adds its feedback terms, so
            // they are stored negated and each feed-forward term must cancel its partner.
            EXPECT_NEAR(c.c1, -c.c3, 1e-6f);
            EXPECT_NEAR(c.c2, -c.c4, 1e-6f);
            const std::vector<float> x = noise(4000, 5);
            for (float v : x) {
                float y = 0;
                filter.processMono(v, y);
                ASSERT_NEAR(y, v, 2e-5f) << int(response) << " at " << f;
            }
        }
    }
}

TEST(BiquadFilter, FrequenciesAboveHalfTheRateDesignAsHalfTheRate) {
    for (FilterResponse response : kResponses) {
        for (double rate : {44100.0, 48000.0, 8000.0}) {
            // Held by value, because the filter is a temporary that is gone after this statement.
            const BiquadCoefficients atHalf = designed(response, rate, rate / 2, 0.95, 9).coefficients();
            // Infinity is treated as just another high frequency; only NaN and negative
            // frequencies are refused, as the test of impossible designs shows.
            for (double above : {rate / 2 + 1, rate, 1e9, std::numeric_limits<double>::infinity()})
                EXPECT_TRUE(sameCoefficients(designed(response, rate, above, 0.95, 9).coefficients(), atHalf))
                    << int(response) << " " << rate << " " << above;
        }
    }
}

TEST(BiquadFilter, DesignsStopJustBelowHalfTheRate) {
    // At half the rate the cookbook puts both poles at -1; the design stops at
    // 0.499 of the rate, which is the cookbook design there.
    for (FilterResponse response : kResponses) {
        for (double q : {0.5, 0.95, 8.0}) {
            for (double gain : {-15.0, 15.0}) {
                BiquadFilter filter = designed(response, 48000, 24000, q, gain);
                EXPECT_TRUE(stable(filter.coefficients())) << int(response) << " q " << q;
                // For this rate the stopping point is 0.499 x 48000 = 23952 Hz.
                const ReferenceCoefficients ref = cookbook(shapeOf(response), 48000, 0.499 * 48000, q, gain);
                const BiquadCoefficients& c = filter.coefficients();
                // Exact comparisons: the filter's result must equal the reference's double value
                // rounded once to float.
                EXPECT_EQ(c.c0, float(ref.b0));
                EXPECT_EQ(c.c3, float(-ref.a1));
                EXPECT_EQ(c.c4, float(-ref.a2));
            }
        }
    }
    // Below the guard nothing changes: 22000 Hz at 44100 Hz is designed as asked.
    const BiquadCoefficients c = designed(FilterResponse::LowPass, 44100, 22000, 0.95, 0).coefficients();
    // The limit at this rate is 0.499 x 44100 = 22005.9 Hz, so 22000 Hz lies just under it.
    const ReferenceCoefficients ref = cookbook(Shape::LowPass, 44100, 22000, 0.95, 0);
    EXPECT_EQ(c.c3, float(-ref.a1));
    EXPECT_EQ(c.c4, float(-ref.a2));
    EXPECT_TRUE(stable(c));
}

// How thin the margin is: a low-pass at 1 Hz and 1536000 Hz has w0 of about 4.1e-6, and 1 - c4 -
// c3 is close to w0 squared, about 1.7e-11. Floats just below 2 are 1.2e-7 apart, so rounding
// alone can use it up.
TEST(BiquadFilter, LowCutoffsAtVeryHighRatesKeepTheirPolesInside) {
    // Rounding the feedback terms to 32 bits can put a pole near z = 1 on or
    // past the circle; the design pulls it back.
    for (FilterResponse response : kResponses)
        for (double rate : {192000.0, 384000.0, 1536000.0})
            for (double q : {0.5, 8.0})
                for (double f : {1.0, 20.0, 0.0})
                    EXPECT_TRUE(stable(designed(response, rate, f, q, 15).coefficients()))
                        << int(response) << " " << rate << " " << q << " " << f;
}

TEST(BiquadFilter, ImpossibleDesignsKeepTheLastGoodCoefficients) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double rate, f, q, gain;
        // Marks cases where the gain is the only bad value. Responses that take no gain would
        // accept them, so they are skipped there.
        bool gainOnly;
    };
    // The gain of 1e9 dB is a finite number, but the amplitude derived from it, 10 to the power
    // 2.5e7, overflows a double.
    const Case cases[] = {
        {44100, nan, 1, 0, false},   {44100, 1000, nan, 0, false}, {44100, 1000, 0, 0, false},
        {44100, 1000, -2, 0, false}, {44100, -1000, 1, 0, false},  {0, 1000, 1, 0, false},
        {nan, 1000, 1, 0, false},    {44100, 1000, 1, nan, true},  {44100, 1000, 1, 1e9, true},
    };
    for (FilterResponse response : kResponses) {
        const bool usesGain = response == FilterResponse::Peaking || response == FilterResponse::LowShelf ||
                              response == FilterResponse::HighShelf;
        for (const Case& c : cases) {
            if (c.gainOnly && !usesGain) continue;
            BiquadFilter filter = designed(FilterResponse::LowPass, 44100, 500, 2, 0);
            // A copy, so that the later comparison is with the old values and not with the
            // filter's current ones.
            const BiquadCoefficients before = filter.coefficients();
            // A bad rate enters here and a bad frequency, q or gain in the next call; neither step
            // may touch the coefficients.
            filter.setSampleRate(c.rate);
            filter.design(response, c.f, c.q, c.gain);
            EXPECT_TRUE(sameCoefficients(filter.coefficients(), before))
                << int(response) << " rate " << c.rate << " f " << c.f << " q " << c.q << " gain " << c.gain;
        }
        // An endless q puts the poles on the circle; they are pulled just inside.
        BiquadFilter filter = designed(response, 44100, 1000, inf, 6);
        EXPECT_TRUE(stable(filter.coefficients())) << int(response);
        // An endless q makes alpha 0 and a2 / a0 exactly 1, so c4 would be -1 had the design not
        // moved it.
        EXPECT_NE(filter.coefficients().c4, -1.0f);
    }
}

TEST(BiquadFilter, TinyOutputsAreFlushedToPositiveZeroAndFedBackAsZero) {
    BiquadFilter transparent;
    const float tiny[] = {1e-39f, -1e-39f, FLT_MIN / 2, -0.0f, std::numeric_limits<float>::denorm_min()};
    for (float x : tiny) {
        // Starts at a value no case expects, so an output left unwritten would fail.
        float y = 1.0f;
        transparent.processMono(x, y);
        EXPECT_EQ(y, 0.0f);
        // The equality above cannot tell -0 from +0, so the sign is checked separately.
        EXPECT_FALSE(std::signbit(y)) << x;
    }
    float y = 0;
    transparent.processMono(FLT_MIN, y);  // the smallest normal passes
    EXPECT_EQ(y, FLT_MIN);

    // A decaying resonance: every output on the way down is +0 or normal.
    BiquadFilter ringing = designed(FilterResponse::LowPass, 44100, 3000, 8, 0);
    bool flushed = false;
    for (int n = 0; n < 20000; ++n) {
        ringing.processMono(n == 0 ? 1.0f : 0.0f, y);
        ASSERT_TRUE(y == 0.0f || std::fabs(y) >= FLT_MIN) << n;
        ASSERT_FALSE(std::signbit(y) && y == 0.0f) << n;
        flushed = flushed || y == 0.0f;
    }
    // Proves that the decay got as far as the flush; otherwise the loop could pass without testing
    // it.
    EXPECT_TRUE(flushed);
}

TEST(BiquadFilter, AFlushedOutputIsFedBackAsZero) {
    // Band-pass (b1 = 0) at a low centre: c3 is close to 2. An input that
    // gives 0.9 x the smallest normal is flushed; fed back unflushed it would
    // make the next output about 1.7 x the smallest normal.
    BiquadFilter filter = designed(FilterResponse::BandPassPeak, 44100, 100, 1, 0);
    const BiquadCoefficients& c = filter.coefficients();
    // Together with c1 = 0 this secures the premise: an unflushed 0.9 x FLT_MIN fed back through
    // c3 gives at least 1.71 x FLT_MIN, which would show as a non-zero output.
    ASSERT_GT(c.c3, 1.9f);
    ASSERT_EQ(c.c1, 0.0f);
    // c0 is about 0.0071, so x0 is about 127 times the smallest normal. The input is therefore
    // normal, and it is the output that has to be flushed.
    const float x0 = static_cast<float>(0.9 * FLT_MIN / c.c0);
    ASSERT_GE(x0, FLT_MIN);
    float y = 1.0f;
    filter.processMono(x0, y);
    EXPECT_EQ(y, 0.0f);
    for (int n = 1; n < 10; ++n) {
        filter.processMono(0.0f, y);
        EXPECT_EQ(y, 0.0f) << n;  // c2 x0 is subnormal too: flushed
    }
}

TEST(BiquadFilter, SubnormalCoefficientsAreFlushedToPositiveZero) {
    // A band-pass far below 1 Hz: b0 = sin(w0)/2 and b2 = -b0 fall below the
    // smallest normal float.
    BiquadFilter filter = designed(FilterResponse::BandPassSkirt, 48000, 1e-34, 1, 0);
    const BiquadCoefficients& c = filter.coefficients();
    // w0 is 2 pi x 1e-34 / 48000, about 1.3e-38, so b0 is about 6.5e-39, under the smallest normal
    // of about 1.18e-38.
    EXPECT_EQ(c.c0, 0.0f);
    EXPECT_EQ(c.c2, 0.0f);
    EXPECT_FALSE(std::signbit(c.c0));
    // b2 is negative, so a flush that kept the sign would leave -0 here.
    EXPECT_FALSE(std::signbit(c.c2));
    EXPECT_TRUE(stable(c));
}

TEST(BiquadFilter, SampleRateChangeAndResetClearTheHistoryButKeepTheCoefficients) {
    for (int useReset = 0; useReset < 2; ++useReset) {
        BiquadFilter filter = designed(FilterResponse::HighShelf, 44100, 4000, 1, 6);
        const BiquadCoefficients before = filter.coefficients();
        for (float v : noise(300, 8)) {
            float l, r;
            // Opposite inputs give the two channels different histories, so a channel left
            // uncleared would show in the comparison below.
            filter.processStereo(v, -v, l, r);
        }
        if (useReset)
            filter.reset();
        else
            filter.setSampleRate(96000);
        EXPECT_TRUE(sameCoefficients(filter.coefficients(), before));
        const std::vector<float> x = noise(50, 9);
        // Designed at 44100 Hz even for the pass that moved the filter to 96000 Hz, because a rate
        // change keeps the old coefficients until the next design. The new reference also starts
        // with an empty history.
        ReferenceBiquad ref(cookbook(Shape::HighShelf, 44100, 4000, 1, 6));
        for (float v : x) {
            float l, r;
            filter.processStereo(v, v, l, r);
            const double expected = ref.step(v);
            ASSERT_NEAR(l, expected, 1e-6);
            ASSERT_NEAR(r, expected, 1e-6);
        }
    }
    BiquadFilter filter;
    filter.setSampleRate(96000);
    EXPECT_EQ(filter.sampleRate(), 96000.0);
}

TEST(BiquadFilter, RedesignWhileRunningKeepsTheHistory) {
    const std::vector<float> x = noise(3000, 10);
    struct Change {
        FilterResponse from, to;
        double f1, f2;
    };
    const Change changes[] = {{FilterResponse::LowPass, FilterResponse::LowPass, 500, 5000},
                              {FilterResponse::Notch, FilterResponse::LowShelf, 2000, 300},
                              {FilterResponse::BandPassPeak, FilterResponse::HighPass, 8000, 100}};
    for (const Change& ch : changes) {
        BiquadFilter filter = designed(ch.from, 44100, ch.f1, 2, -6);
        ReferenceBiquad ref(cookbook(shapeOf(ch.from), 44100, ch.f1, 2, -6));
        for (size_t i = 0; i < x.size(); ++i) {
            // Both sides change design before they take sample 1500, so they switch on the same
            // frame with their histories intact. Had the filter cleared its own, the outputs would
            // part at once.
            if (i == 1500) {
                filter.design(ch.to, ch.f2, 3, 6);
                ref.redesign(cookbook(shapeOf(ch.to), 44100, ch.f2, 3, 6));
            }
            float y = 0;
            filter.processMono(x[i], y);
            ASSERT_NEAR(y, ref.step(x[i]), 4e-5) << i;
        }
    }
}

// Switching between two stable designs on every sample can pump energy into a
// direct-form section; the output must stay finite and bounded anyway.
TEST(BiquadFilter, DesignsSwitchedEverySampleNeverRunAway) {
    struct Case {
        double lowHz, highHz, q;
    };
    const Case cases[] = {{20.0, 22000.0, 0.95}, {5514.0, 22000.0, 0.95}, {20.0, 22000.0, 8.0}};
    for (const Case& c : cases) {
        BiquadFilter filter;
        filter.setSampleRate(44100.0);
        float peakOut = 0.0f;
        for (int n = 0; n < 200000; ++n) {
            // Even frames use the low cutoff and odd frames the high one, so no two neighbouring
            // frames share a design.
            filter.design(FilterResponse::LowPass, n % 2 ? c.highHz : c.lowHz, c.q, 0.0);
            float l = 0, r = 0;
            // The left channel gets a single impulse, so whatever follows comes from the history
            // under switching; the right one is driven at full level throughout.
            filter.processStereo(n == 0 ? 1.0f : 0.0f, n % 7 == 0 ? 1.0f : -1.0f, l, r);
            ASSERT_TRUE(std::isfinite(l) && std::isfinite(r)) << n;
            peakOut = std::max({peakOut, std::fabs(l), std::fabs(r)});
        }
        // The largest float is about 3.4e38, so this bound catches growth well before it would
        // turn into infinity.
        EXPECT_LE(peakOut, 1e30f);
    }
}
