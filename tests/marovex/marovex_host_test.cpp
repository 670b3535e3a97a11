// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// Marovex driven through its descriptor, as a host drives it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "plugin_under_test.h"
#include "reference_chorus.h"
#include "signals.h"

namespace {

const char* const kProduct = "Marovex";
const float kNaN = std::numeric_limits<float>::quiet_NaN();

const float kInit[17] = {0.4f, 0.5f, 0.4f, 0.1f, 0.0f, 0.3f,  0.25f, 0.1f, 1.0f,
                         0.5f, 0.4f, 0.1f, 0.0f, 0.3f, 0.25f, 0.1f,  1.0f};
const float kDizozeZirir[17] = {0.005f, 0.5f, 0.4f, 0.0f, 1.0f, 0.25f, 0.25f, 0.25f, 1.0f,
                                0.0f,   0.0f, 0.0f, 0.0f, 0.0f, 0.0f,  0.0f,  1.0f};

void setAll(PluginInstance& fx, const float (&values)[17]) {
    for (int i = 0; i < 17; ++i) fx.setParameter(i, values[i]);
}

void expectTexts(PluginInstance& fx, const char* const (&displays)[17]) {
    for (int i = 0; i < 17; ++i) EXPECT_EQ(fx.paramDisplay(i), displays[i]) << "parameter " << i;
}

}  // namespace

TEST(MarovexHost, FreshInstanceNamesLabelsAndDisplays) {
    auto fx = openPlugin(kProduct);
    const char* const names[17] = {"DividingFreq", "LF FilterType", "LF DelayTime", "LF Feedback", "LF LFOType",
                                   "LF Range",     "LF LFOFreq",    "LF Wet",       "LF Dry",      "HF FilterType",
                                   "HF DelayTime", "HF Feedback",   "HF LFOType",   "HF Range",    "HF LFOFreq",
                                   "HF Wet",       "HF Dry"};
    const char* const labels[17] = {"Hz", "",   "ms", "%", "",  "%",  "Hz", "%", "%",
                                    "",   "ms", "%",  "",  "%", "Hz", "%",  "%"};
    const char* const program0[17] = {"8812", "X2",    "20.15", "10",       "Triangle", "30",   "2.57", "10", "100",
                                      "X2",   "20.15", "10",    "Triangle", "30",       "2.57", "10",   "100"};
    for (int i = 0; i < 17; ++i) {
        EXPECT_EQ(fx->paramName(i), names[i]) << i;
        // The label buffer is prefilled: an empty label must be written.
        char label[kParamTextSize] = "junk";
        fx->dispatch(effGetParamLabel, i, 0, label);
        EXPECT_STREQ(label, labels[i]) << i;
    }
    expectTexts(*fx, program0);

    fx->setProgram(1);
    const char* const program1[17] = {"129", "X2",   "20.15", "0",        "Sine", "25",   "2.57", "25", "100",
                                      "X1",  "0.25", "0",     "Triangle", "0",    "0.10", "0",    "100"};
    expectTexts(*fx, program1);

    EXPECT_EQ(fx->paramName(17), "");
    EXPECT_EQ(fx->paramDisplay(17), "");
    EXPECT_EQ(fx->paramLabel(17), "");
    EXPECT_EQ(fx->getParameter(17), 0.0f);
}

TEST(MarovexHost, DisplaysFollowTheStoredValueAndTheRate) {
    struct Case {
        float rate;
        int index;
        float value;
        const char* display;
    };
    const Case cases[] = {
        {44100, 0, 1.0f, "22000"},
        {48000, 0, 1.0f, "24000"},
        {44100, 0, 0.0f, "20"},
        {48000, 0, 0.4f, "9612"},
        {96000, 0, 0.5f, "24010"},
        {44100, 1, 0.999f, "X3"},
        {44100, 1, 1.0f, "X4"},
        {44100, 9, 0.3333333f, "X1"},
        {44100, 4, 0.5f, "Triangle"},
        {44100, 12, 0.5001f, "Sine"},
        {44100, 2, 1.0f, "50.00"},
        {44100, 10, 0.0f, "0.25"},
        {44100, 6, 1.0f, "10.00"},
        {44100, 14, 0.0f, "0.10"},
        {44100, 3, 0.999f, "99"},
        // Out of range or NaN: stored as received, shown as the value in use.
        {44100, 0, kNaN, "20"},
        {44100, 0, 3.0f, "22000"},
        {44100, 1, -2.0f, "X1"},
        {44100, 9, 7.0f, "X4"},
        {44100, 2, kNaN, "0.25"},
        {44100, 5, 2.5f, "100"},
        {44100, 16, -1.0f, "0"},
        {44100, 14, 1e30f, "10.00"},
        {44100, 4, kNaN, "Triangle"},
    };
    for (const Case& c : cases) {
        auto fx = startPlugin(kProduct, c.rate, 256);
        fx->setParameter(c.index, c.value);
        EXPECT_EQ(fx->paramDisplay(c.index), c.display) << c.rate << " parameter " << c.index << " at " << c.value;
        const float stored = fx->getParameter(c.index);
        EXPECT_TRUE(std::isnan(c.value) ? std::isnan(stored) : stored == c.value);
    }
}

TEST(MarovexHost, ProgramsNamesAndEditsSurviveSwitching) {
    auto fx = openPlugin(kProduct);
    bool answered = false;
    for (int p = 0; p < 10; ++p) {
        EXPECT_EQ(fx->programNameIndexed(p, &answered), p == 1 ? "Dizoze Zirir" : "Init") << p;
        EXPECT_TRUE(answered);
    }
    fx->programNameIndexed(10, &answered);
    EXPECT_FALSE(answered);

    fx->setParameter(5, 0.8f);  // "LF Range" of program 0
    fx->setProgram(1);
    EXPECT_EQ(fx->programName(), "Dizoze Zirir");
    EXPECT_FLOAT_EQ(fx->getParameter(5), 0.25f);
    for (int i = 0; i < 17; ++i) EXPECT_EQ(fx->getParameter(i), kDizozeZirir[i]) << i;
    fx->setProgram(0);
    EXPECT_FLOAT_EQ(fx->getParameter(5), 0.8f);
    EXPECT_EQ(fx->paramDisplay(5), "80");
}

TEST(MarovexHost, DryOnlyOutputIsTheInputDelayedByTwentyFive) {
    for (float crossover : {0.0f, 0.005f, 0.4f, 0.77f, 1.0f}) {
        for (float level : {1.0f, 0.6f}) {
            auto fx = startPlugin(kProduct, 44100.0f, 97);
            fx->setParameter(0, crossover);
            fx->setParameter(7, 0.0f);
            fx->setParameter(15, 0.0f);
            fx->setParameter(8, level);
            fx->setParameter(16, level);
            const StereoBuffer in(noise(3000, 21), noise(3000, 22));
            const StereoBuffer out = fx->render(in, 97);
            const std::vector<float> lateL = delayed(in.left, 25), lateR = delayed(in.right, 25);
            for (size_t n = 0; n < in.frames(); ++n) {
                if (n < 25) {
                    ASSERT_EQ(out.left[n], 0.0f) << n;
                    ASSERT_EQ(out.right[n], 0.0f) << n;
                }
                ASSERT_NEAR(out.left[n], level * lateL[n], 1e-6f) << crossover << " frame " << n;
                ASSERT_NEAR(out.right[n], level * lateR[n], 1e-6f) << crossover << " frame " << n;
            }
        }
    }
}

TEST(MarovexHost, ProgramsMatchTheReferenceChorus) {
    struct Case {
        const float (*values)[17];
        int program;
        float rate;
    };
    const Case cases[] = {
        {&kInit, 0, 44100.0f}, {&kDizozeZirir, 1, 44100.0f}, {&kInit, 0, 48000.0f}, {&kDizozeZirir, 1, 96000.0f}};
    for (const Case& c : cases) {
        auto fx = startPlugin(kProduct, c.rate, 300);
        fx->setProgram(c.program);
        const StereoBuffer in(noise(8000, 31, 0.5f), noise(8000, 32, 0.5f));
        const StereoBuffer out = fx->render(in, 300);
        const reference::ChorusOutput expected = reference::chorus(*c.values, c.rate, in.left, in.right);
        for (size_t n = 0; n < in.frames(); ++n) {
            ASSERT_NEAR(out.left[n], expected.left[n], 1e-4)
                << "program " << c.program << " at " << c.rate << " frame " << n;
            ASSERT_NEAR(out.right[n], expected.right[n], 1e-4)
                << "program " << c.program << " at " << c.rate << " frame " << n;
        }
    }
}

TEST(MarovexHost, BlockSizesGiveTheSameSamplesAndTheReferenceChorus) {
    // Both bands at four sine taps, 0.9 feedback, the widest sweep and full
    // wet; and the factory program. Blocks from 1 frame to more than the
    // engines' own runs, replacing and in place.
    const float heaviest[17] = {0.4f, 1.0f, 0.4f, 0.9f, 1.0f, 1.0f,  0.25f, 1.0f, 1.0f,
                                1.0f, 0.4f, 0.9f, 1.0f, 1.0f, 0.25f, 1.0f,  1.0f};
    const StereoBuffer in(noise(6000, 71, 0.5f), noise(6000, 72, 0.5f));
    for (const float(*values)[17] : {&heaviest, &kInit}) {
        auto first = startPlugin(kProduct, 44100.0f, 512);
        setAll(*first, *values);
        const StereoBuffer expected = first->render(in, 512);
        const reference::ChorusOutput model = reference::chorus(*values, 44100.0, in.left, in.right);
        // Float tap positions (1e-4 frame apart at these delays), recirculated
        // at 0.9 feedback, keep it from the double model by a few 1e-4.
        for (size_t n = 0; n < in.frames(); ++n) {
            ASSERT_NEAR(expected.left[n], model.left[n], 1e-3) << n;
            ASSERT_NEAR(expected.right[n], model.right[n], 1e-3) << n;
        }
        for (int32_t block : {1, 5, 64, 127, 128, 129, 1000}) {
            auto fx = startPlugin(kProduct, 44100.0f, block);
            setAll(*fx, *values);
            StereoBuffer out = in;
            for (size_t done = 0; done < in.frames(); done += static_cast<size_t>(block)) {
                const int32_t frames = static_cast<int32_t>(std::min<size_t>(block, in.frames() - done));
                float* l = out.left.data() + done;
                float* r = out.right.data() + done;
                fx->processReplacing(l, r, l, r, frames);
            }
            for (size_t n = 0; n < in.frames(); ++n) {
                ASSERT_EQ(out.left[n], expected.left[n]) << "block " << block << " frame " << n;
                ASSERT_EQ(out.right[n], expected.right[n]) << "block " << block << " frame " << n;
            }
        }
    }
}

TEST(MarovexHost, WetImpulseArrivesAfterTheLatencyAndTheRateSizedDelay) {
    // All of the signal in the low band, one slow triangle tap at the longest
    // delay D = trunc(rate x 0.05) + 1 and the narrowest sweep (depth 0.1).
    const float values[17] = {1.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f,
                              0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
    struct Case {
        float rate;
        double longest;
    };
    const Case cases[] = {{8000, 401}, {44100, 2206}, {48000, 2401}, {96000, 4801}};
    for (const Case& c : cases) {
        auto fx = startPlugin(kProduct, c.rate, 512);
        setAll(*fx, values);
        const size_t frames = static_cast<size_t>(c.longest * 1.1) + 100;
        const StereoBuffer in(impulse(frames), impulse(frames, 0, 0.5f));
        const StereoBuffer out = fx->render(in, 512);
        // (The crossover's far taps are ~1e-17, not 0: look for the impulse itself.)
        size_t first = 0;
        while (first < frames && std::abs(out.left[first]) < 0.01f) ++first;
        // Latency plus tap delay plus one frame; the LFO's slow rise adds
        // about 0.001 D by the time the impulse arrives.
        const double arrival = 25 + 0.95 * c.longest + 1;
        EXPECT_GE(static_cast<double>(first), std::floor(arrival) - 1) << c.rate;
        EXPECT_LE(static_cast<double>(first), arrival + 0.0012 * c.longest + 1) << c.rate;
        const reference::ChorusOutput expected = reference::chorus(values, c.rate, in.left, in.right);
        for (size_t n = 0; n < frames; ++n) {
            ASSERT_NEAR(out.left[n], expected.left[n], 1e-4) << c.rate << " frame " << n;
            ASSERT_NEAR(out.right[n], expected.right[n], 1e-4) << c.rate << " frame " << n;
        }
    }
}

TEST(MarovexHost, SuspendAndRateChangesClearAllHistory) {
    auto fx = startPlugin(kProduct, 44100.0f, 256);
    setAll(*fx, kInit);
    fx->setParameter(3, 1.0f);  // feedback keeps the lines ringing
    fx->setParameter(11, 1.0f);
    const StereoBuffer in(noise(4000, 41), noise(4000, 42));
    const StereoBuffer silence(6000);
    fx->render(in, 256);
    fx->suspend();
    fx->resume();
    StereoBuffer out = fx->render(silence, 256);
    for (size_t n = 0; n < out.frames(); ++n) ASSERT_EQ(out.left[n], 0.0f) << n;

    fx->render(in, 256);
    fx->dispatch(effSetSampleRate, 0, 0, nullptr, 48000.0f);
    EXPECT_EQ(fx->paramDisplay(0), "9612");
    out = fx->render(silence, 256);
    for (size_t n = 0; n < out.frames(); ++n) ASSERT_EQ(out.right[n], 0.0f) << n;
}

TEST(MarovexHost, AccumulatingProcessAddsAndInPlaceMatchesReplacing) {
    const StereoBuffer in(noise(3000, 51), noise(3000, 52));
    auto replacing = startPlugin(kProduct, 44100.0f, 64);
    StereoBuffer rep(3000, 7.0f);
    replacing->processReplacing(in.left.data(), in.right.data(), rep.left.data(), rep.right.data(), 3000);

    auto accumulating = startPlugin(kProduct, 44100.0f, 64);
    StereoBuffer acc(3000, 1.0f);
    accumulating->process(in.left.data(), in.right.data(), acc.left.data(), acc.right.data(), 3000);

    auto inPlace = startPlugin(kProduct, 44100.0f, 64);
    StereoBuffer buffer = in;
    inPlace->processReplacing(buffer.left.data(), buffer.right.data(), buffer.left.data(), buffer.right.data(), 3000);
    for (size_t n = 0; n < 3000; ++n) {
        ASSERT_NEAR(acc.left[n], 1.0f + rep.left[n], 1e-6f) << n;
        ASSERT_NEAR(acc.right[n], 1.0f + rep.right[n], 1e-6f) << n;
        ASSERT_EQ(buffer.left[n], rep.left[n]) << n;
        ASSERT_EQ(buffer.right[n], rep.right[n]) << n;
    }
    EXPECT_GT(peak(rep.left), 0.1f);
}

TEST(MarovexHost, HostileValuesAndExtremeRatesKeepOutputsFinite) {
    const float hostile[] = {kNaN, INFINITY, -INFINITY, -5.0f, 7.0f, 1e30f};
    for (float rate : {8000.0f, 44100.0f, 384000.0f, 1.0f, 5e6f}) {
        auto fx = startPlugin(kProduct, rate, 128);
        const StereoBuffer in(noise(2000, 61), noise(2000, 62));
        for (float v : hostile) {
            for (int i = 0; i < 17; ++i) {
                fx->setParameter(i, v);
                const float stored = fx->getParameter(i);
                EXPECT_TRUE(std::isnan(v) ? std::isnan(stored) : stored == v);
                fx->paramDisplay(i);
            }
            const StereoBuffer out = fx->render(in, 128);  // AddressSanitizer checks every index
            EXPECT_TRUE(allFinite(out.left) && allFinite(out.right)) << rate << " value " << v;
        }
        fx->processReplacing(in.left.data(), in.right.data(), nullptr, nullptr, 64);
    }
}
