// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// The filter's fast run and its stereo frame path against its one-frame
// path, and the rounding of the double sum to a float output.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "biquad_filter.h"
#include "biquad_rounding.h"
#include "biquad_run.h"
#include "signals.h"
#include "stereo_frame.h"

namespace {

// What a float conversion gives (nearest, ties to even), flushed to +0
// below the smallest normal float.
float nearestFloatFlushed(double v) {
    const float r = static_cast<float>(v);
    return std::fabs(r) < FLT_MIN ? 0.0f : r;
}

bool sameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

BiquadFilter designed(FilterResponse response, double rate, double f, double q, double gain) {
    BiquadFilter filter;
    filter.setSampleRate(rate);
    filter.design(response, f, q, gain);
    return filter;
}

// Runs x through `run` in blocks of the given sizes (cycled) and through
// `frame` one frame at a time; every output must be the same bits.
void expectRunMatchesFrames(BiquadFilter run, BiquadFilter frame, const std::vector<float>& left,
                            const std::vector<float>& right, const std::vector<int>& blocks, const char* what) {
    std::vector<float> outL = left, outR = right;
    size_t at = 0;
    for (size_t b = 0; at < left.size(); ++b) {
        const size_t n = std::min<size_t>(static_cast<size_t>(blocks[b % blocks.size()]), left.size() - at);
        run.processRun(outL.data() + at, outR.data() + at, static_cast<int32_t>(n));
        at += n;
    }
    for (size_t i = 0; i < left.size(); ++i) {
        float l = 0, r = 0;
        frame.processStereo(left[i], right[i], l, r);
        ASSERT_TRUE(sameBits(outL[i], l)) << what << " left frame " << i << ": " << outL[i] << " vs " << l;
        ASSERT_TRUE(sameBits(outR[i], r)) << what << " right frame " << i << ": " << outR[i] << " vs " << r;
    }
}

// For the resonance at 3 kHz, Q 8: rung once and left to decay into the
// flush region, with a second burst so a fast run resumes after careful
// frames; zeros in between (sums of -0); NaN and infinity reset a channel's
// history (40000 frames).
void ringThenDecay(std::vector<float>& left, std::vector<float>& right) {
    left.assign(40000, 0.0f);
    right.assign(40000, -0.0f);
    left[0] = 1.0f;
    right[5] = -1.0f;
    left[30000] = 0.5f;
    right[30001] = 1e-39f;  // a subnormal input
    right[30500] = std::numeric_limits<float>::quiet_NaN();
    left[31000] = std::numeric_limits<float>::infinity();
    left[31001] = 0.25f;
}

}  // namespace

TEST(FloatRounding, RoundsToTheNearestFloatAndFlushesBelowTheSmallestNormal) {
    const double tie = 0x1p-24;  // half a unit in the last place of 1.0f
    const double cases[] = {
        0.0,
        -0.0,
        1.0,
        -1.0,
        0.1,
        -0.7,
        1.0 + tie,
        -(1.0 + tie),
        1.0 + 3 * tie,
        1.0 + tie * 0.999,
        1.0 + tie * 1.001,
        2.0 - tie / 2,
        3.4e38,
        1e30,
        1e-30,
        -1e-37,
        FLT_MIN,
        -FLT_MIN,
        0x1p-126 - 0x1p-151,
        0x1p-126 - 0x1p-150,
        -(0x1p-126 - 0x1p-150),
        0x1p-126 - 0x1p-149,
        0x1p-126 - 0x1p-148,
        1e-39,
        -1e-39,
        0x1p-149,
        0x1p-160,
        1e-300,
        FLT_MIN * (1.0 + tie),
        FLT_MIN * (1.0 + 3 * tie),
        0x1.fffffep-1 + 0x1p-26,
    };
    for (double v : cases) {
        const float expected = nearestFloatFlushed(v);
        const float got = static_cast<float>(roundedToFloat(v));
        EXPECT_TRUE(sameBits(got, expected)) << std::hexfloat << v << " gave " << got << ", expected " << expected;
        EXPECT_EQ(static_cast<double>(got), roundedToFloat(v)) << std::hexfloat << v;  // a float value
    }
    // A sweep of doubles with random low bits around several magnitudes.
    uint64_t state = 12345;
    for (int n = 0; n < 200000; ++n) {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        const double scale = std::ldexp(1.0, static_cast<int>(state >> 58) * 4 - 140);
        const double v = (static_cast<double>(state >> 11) / 9007199254740992.0 - 0.5) * scale;
        const float expected = nearestFloatFlushed(v);
        const float got = static_cast<float>(roundedToFloat(v));
        ASSERT_TRUE(sameBits(got, expected)) << std::hexfloat << v;
    }
}

TEST(BiquadRun, GivesTheSameSamplesAsTheFramePath) {
    struct Setting {
        FilterResponse response;
        double rate, f, q, gain;
    };
    const Setting settings[] = {{FilterResponse::LowPass, 44100, 21000, 0.95, 0},
                                {FilterResponse::HighPass, 48000, 30, 8.0, 0},
                                {FilterResponse::BandPassSkirt, 96000, 3000, 8.0, 0},
                                {FilterResponse::Peaking, 44100, 2000, 2.0, 15},
                                {FilterResponse::HighShelf, 8000, 3000, 1.5, -15}};
    const std::vector<float> left = noise(3000, 21), right = noise(3000, 22, 0.3f);
    const std::vector<std::vector<int>> blockings = {{512}, {1}, {63, 64, 65}, {7, 200, 3}};
    for (const Setting& s : settings)
        for (const std::vector<int>& blocks : blockings) {
            const BiquadFilter filter = designed(s.response, s.rate, s.f, s.q, s.gain);
            expectRunMatchesFrames(filter, filter, left, right, blocks, "noise");
        }
}

TEST(BiquadRun, FlushesZerosAndNonFiniteInputAsTheFramePathDoes) {
    BiquadFilter ringing = designed(FilterResponse::LowPass, 44100, 3000, 8, 0);
    std::vector<float> left, right;
    ringThenDecay(left, right);
    expectRunMatchesFrames(ringing, ringing, left, right, {512}, "decay");
    expectRunMatchesFrames(ringing, ringing, left, right, {100, 1}, "decay, odd blocks");

    BiquadFilter run = ringing;
    run.processRun(left.data(), right.data(), static_cast<int32_t>(left.size()));
    bool flushed = false, tiny = false;
    for (size_t i = 0; i < left.size(); ++i) {
        ASSERT_TRUE(left[i] == 0.0f || std::fabs(left[i]) >= FLT_MIN) << i;
        ASSERT_FALSE(left[i] == 0.0f && std::signbit(left[i])) << i;
        ASSERT_FALSE(right[i] == 0.0f && std::signbit(right[i])) << i;
        if (i < 30000) {
            flushed = flushed || left[i] == 0.0f;
            tiny = tiny || (left[i] != 0.0f && std::fabs(left[i]) < 1e-36f);
        }
    }
    EXPECT_TRUE(flushed && tiny);  // the ring reached the flush region
}

TEST(BiquadRun, DesignsSwitchedEveryBlockMatchTheFramePath) {
    // Coefficients switched between extremes on every frame of one-frame
    // blocks can pass the runaway level; the run resets the history exactly
    // where the frame path does.
    BiquadFilter run, frame;
    run.setSampleRate(44100);
    frame.setSampleRate(44100);
    for (int n = 0; n < 50000; ++n) {
        const double f = n % 2 ? 22000.0 : 20.0;
        run.design(FilterResponse::LowPass, f, 8.0, 0.0);
        frame.design(FilterResponse::LowPass, f, 8.0, 0.0);
        float l = n == 0 ? 1.0f : 0.0f, r = n % 7 == 0 ? 1.0f : -1.0f;
        float fl = 0, fr = 0;
        frame.processStereo(l, r, fl, fr);
        run.processRun(&l, &r, 1);
        ASSERT_TRUE(sameBits(l, fl) && sameBits(r, fr)) << n;
    }
}

TEST(BiquadRun, ASumJustBelowTheSmallestNormalRoundsUpToIt) {
    // c0 x lands within 2^-150 below 2^-126 for some design and float x:
    // the output is then the smallest normal float, in the run as in the
    // frame path, also while the run flushes as it goes (after a ring).
    int found = 0;
    for (double f = 100.0; f < 20000.0 && found < 4; f *= 1.07) {
        const BiquadFilter filter = designed(FilterResponse::Peaking, 44100, f, 2.0, 9.0);
        const double c0 = filter.coefficients().c0;
        const float x = std::nextafter(static_cast<float>(0x1p-126 / c0), 0.0f);
        for (float candidate : {x, std::nextafter(x, 1.0f), std::nextafter(std::nextafter(x, 1.0f), 1.0f)}) {
            const double sum = c0 * candidate;
            if (!(sum >= 0x1p-126 - 0x1p-150 && sum < 0x1p-126)) continue;
            ++found;
            std::vector<float> left(3000, 0.0f), right(3000, 0.0f);
            left[0] = right[0] = candidate;        // from silence: the fast run's check
            left[2000] = 1e-37f;                   // a tiny ring, so the run flushes as it goes...
            left[2600] = right[2600] = candidate;  // ...when this one arrives
            expectRunMatchesFrames(filter, filter, left, right, {512}, "sliver");
            BiquadFilter run = filter;
            run.processRun(left.data(), right.data(), 3000);
            EXPECT_EQ(left[0], FLT_MIN);
            EXPECT_EQ(right[0], FLT_MIN);
        }
    }
    EXPECT_GT(found, 0);
}

// The run rounds half a unit away from zero, which is ties-to-even for every
// sum but an exact tie: a chunk with an exact tie is left to the one-frame
// path (which rounds ties to even), never written rounded the other way.
TEST(BiquadRun, ExactTiesAreLeftToTheOneFramePath) {
    const float c[5] = {1.0f, 1.0f, 0.0f, 0.0f, 0.0f};  // sum = x + previous x, exact in a double
    struct Case {
        float previous, x;
        bool tie;
    };
    const Case cases[] = {
        {0x1p-24f, 1.0f, true},           // 1 + 2^-24: halfway, the even neighbour is 1
        {0x1p-24f, 0x1.000002p0f, true},  // 1 + 3 2^-24: halfway, the even neighbour is above
        {-0x1p-24f, -1.0f, true},         // negative
        {0x1p-23f, 2.0f, true},           // 2 + 2^-23 at the next binade
        {0x1p-25f, 1.0f, false},          // a quarter unit: no tie, the run takes it
        {0x1.8p-24f, 1.0f, false},        // three quarters
    };
    for (const Case& k : cases) {
        const float in[3] = {k.previous, k.x, 0.5f};
        float outL[3] = {}, outR[3] = {};
        BiquadHistory state;
        const int32_t done = runBiquad(in, in, outL, outR, 3, c, 1e30, false, state);
        const double sum = static_cast<double>(k.x) + static_cast<double>(k.previous);
        if (k.tie) {
            EXPECT_LT(done, 2) << std::hexfloat << sum;  // the tie frame was not written by the run
        } else {
            ASSERT_EQ(done, 3) << std::hexfloat << sum;
            EXPECT_EQ(outL[1], static_cast<float>(sum)) << std::hexfloat << sum;
            EXPECT_EQ(outR[1], static_cast<float>(sum)) << std::hexfloat << sum;
        }
    }
}

#if defined(__SSE2__)
namespace {

// Feeds each frame to `stereo` through processStereoNearest (through
// processStereo where it declines the frame) and to `channels` through
// processStereo; every output must be the same bits. Answers the frames
// declined.
std::vector<size_t> expectStereoFramesMatchChannels(BiquadFilter stereo, BiquadFilter channels,
                                                    const std::vector<float>& left, const std::vector<float>& right,
                                                    const char* what) {
    std::vector<size_t> declined;
    for (size_t i = 0; i < left.size(); ++i) {
        float l = 0, r = 0, expectedL = 0, expectedR = 0;
        __m128 y = _mm_set1_ps(-1.0f);
        if (stereo.processStereoNearest(loadStereoFrame(left[i], right[i]), y)) {
            storeStereoFrame(y, l, r);
        } else {
            declined.push_back(i);
            stereo.processStereo(left[i], right[i], l, r);
        }
        channels.processStereo(left[i], right[i], expectedL, expectedR);
        EXPECT_TRUE(sameBits(l, expectedL) && sameBits(r, expectedR))
            << what << " frame " << i << ": " << l << ", " << r << " vs " << expectedL << ", " << expectedR;
        if (::testing::Test::HasFailure()) break;
    }
    return declined;
}

}  // namespace

// Both channels in one register give the one-frame path's samples, down into
// the flush region (-0 and subnormal sums become +0); a frame whose sum is
// past the runaway level in either channel (NaN included) is declined with
// nothing changed, so the one-frame path takes it from the same history.
TEST(BiquadStereoFrame, GivesTheSameSamplesAsTheChannelsAndDeclinesOnlyARunaway) {
    BiquadFilter ringing = designed(FilterResponse::LowPass, 44100, 3000, 8, 0);
    std::vector<float> left, right;
    ringThenDecay(left, right);
    const std::vector<float> busy = noise(4000, 25, 0.5f);  // the other channel's history matters too
    for (size_t i = 0; i < busy.size(); ++i) left[31500 + i] = right[31500 + busy.size() - 1 - i] = busy[i];
    left[32000] = 3e38f;  // finite, but its sum is past the level
    right[33000] = -3e38f;
    left[34000] = right[34000] = 2e38f;
    right[34001] = 0.5f;
    const std::vector<size_t> declined = expectStereoFramesMatchChannels(ringing, ringing, left, right, "decay");
    EXPECT_EQ(declined, (std::vector<size_t>{30500, 31000, 32000, 33000, 34000}));
    BiquadFilter decaying = ringing;
    bool flushed = false, tiny = false;
    for (size_t i = 0; i < 30000; ++i) {
        float l = 0, r = 0;
        decaying.processStereo(left[i], right[i], l, r);
        flushed = flushed || (i > 0 && l == 0.0f);
        tiny = tiny || (l != 0.0f && std::fabs(l) < 1e-36f);
    }
    EXPECT_TRUE(flushed && tiny);  // the ring reached the flush region

    const std::vector<float> busyL = noise(5000, 23), busyR = noise(5000, 24, 0.3f);
    const BiquadFilter peaking = designed(FilterResponse::Peaking, 48000, 2000, 2.0, 15);
    EXPECT_TRUE(expectStereoFramesMatchChannels(peaking, peaking, busyL, busyR, "noise").empty());
}

// Designs switched between extremes on every frame run away now and then: the
// stereo frame path declines exactly those frames.
TEST(BiquadStereoFrame, DesignsSwitchedEveryFrameDeclineWhereTheyRunAway) {
    BiquadFilter stereo, channels;
    stereo.setSampleRate(44100);
    channels.setSampleRate(44100);
    int declined = 0;
    for (int n = 0; n < 50000; ++n) {
        const double f = n % 2 ? 22000.0 : 20.0;
        stereo.design(FilterResponse::LowPass, f, 8.0, 0.0);
        channels.design(FilterResponse::LowPass, f, 8.0, 0.0);
        const float inL = n == 0 ? 1.0f : 0.0f, inR = n % 7 == 0 ? 1.0f : -1.0f;
        float l = 0, r = 0, expectedL = 0, expectedR = 0;
        __m128 y;
        if (stereo.processStereoNearest(loadStereoFrame(inL, inR), y)) {
            storeStereoFrame(y, l, r);
        } else {
            ++declined;
            stereo.processStereo(inL, inR, l, r);
            ASSERT_TRUE(l == 0.0f || r == 0.0f) << n;  // a channel ran away and restarts from silence
        }
        channels.processStereo(inL, inR, expectedL, expectedR);
        ASSERT_TRUE(sameBits(l, expectedL) && sameBits(r, expectedR)) << n;
    }
    EXPECT_GT(declined, 0);
}
#endif
