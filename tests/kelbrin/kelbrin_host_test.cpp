// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// Kelbrin driven through its descriptor, as a host drives it.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>

#include "plugin_under_test.h"
#include "reference_compressor.h"
#include "signals.h"

namespace {

const char* const kProduct = "Kelbrin";
// NaN compares unequal to itself, so a check that a NaN was stored has to use std::isnan rather
// than ==.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kFactory[8] = {0.5f, 0.0f, 0.5f, 0.0f, 0.0f, 0.0f, 0.0f, 0.5f};

// Taking the array by reference keeps its length in the type, so an array of any other size fails
// to compile instead of being read past its end.
void setAll(PluginInstance& fx, const float (&values)[8]) {
    for (int i = 0; i < 8; ++i) fx.setParameter(i, values[i]);
}

// The compressor's settings in units for a set of host values.
CompressorSettings settingsOf(const float (&v)[8], double rate) {
    // Only indices 1 to 6 are used; the gains at 0 and 7 stay outside the compressor and are
    // applied by referenceChain.
    CompressorSettings s;
    s.rate = rate;
    s.thresholdDb = -60.0 * v[1];
    s.ratio = ratioOf(v[2]);
    s.attackMs = 200.0 * v[3];
    // The range starts at 5 ms rather than zero: 0 gives 5 ms, 0.5 gives 1002.5 ms and 1 gives
    // 2000 ms.
    s.releaseMs = 1995.0 * v[4] + 5.0;
    s.knee = v[5];
    // Any non-zero value switches ARC on, although the display keeps showing PASS below 0.5.
    s.arc = v[6] != 0.0f;
    return s;
}

// The whole chain, input gain, compressor, output gain, in double precision.
StereoBuffer referenceChain(const StereoBuffer& in, const float (&v)[8], double rate) {
    ReferenceCompressor comp(settingsOf(v, rate));
    // The gain law runs linearly in decibels from -30 at 0 to +30 at 1, so 0.25 is -15 dB and 0.6
    // is +6 dB.
    const double gin = hostGain(v[0]);
    const double gout = hostGain(v[7]);
    StereoBuffer out(in.frames());
    for (size_t i = 0; i < in.frames(); ++i) {
        // Both channels go in together and frames go in order, because the compressor carries
        // state from one call to the next. No shift is added here, so the plugin's delay has to be
        // part of what process returns.
        const auto y = comp.process(in.left[i] * gin, in.right[i] * gin);
        out.left[i] = static_cast<float>(y.first * gout);
        out.right[i] = static_cast<float>(y.second * gout);
    }
    return out;
}

// The tolerance has a fixed floor of 1e-6 for samples near zero plus a relative part, so an
// expected 0.5 allows 6e-6. A failing ASSERT leaves only this helper, and the calling test carries
// on.
void expectClose(const StereoBuffer& actual, const StereoBuffer& expected) {
    ASSERT_EQ(actual.frames(), expected.frames());
    for (size_t i = 0; i < actual.frames(); ++i) {
        ASSERT_NEAR(actual.left[i], expected.left[i], 1e-6 + 1e-5 * std::fabs(expected.left[i])) << "frame " << i;
        ASSERT_NEAR(actual.right[i], expected.right[i], 1e-6 + 1e-5 * std::fabs(expected.right[i])) << "frame " << i;
    }
}

// Bit-for-bit agreement suits two runs of the plugin, or a run that only delays its input;
// comparisons with the double-precision reference need expectClose.
void expectEqual(const StereoBuffer& actual, const StereoBuffer& expected) {
    ASSERT_EQ(actual.frames(), expected.frames());
    for (size_t i = 0; i < actual.frames(); ++i) {
        ASSERT_EQ(actual.left[i], expected.left[i]) << "frame " << i;
        ASSERT_EQ(actual.right[i], expected.right[i]) << "frame " << i;
    }
}

// Noise in bursts: loud, quiet, loud ...
StereoBuffer bursts(size_t frames, uint32_t seed, size_t period = 3000) {
    // The right channel takes the next seed, so the two channels differ and a swap between them
    // would show.
    StereoBuffer in(noise(frames, seed), noise(frames, seed + 1));
    for (size_t i = 0; i < frames; ++i) {
        // Integer division numbers the bursts. With a period of 3000, frames 0 to 2999 are loud
        // and 3000 to 5999 are quiet, a step of about 28.5 dB that drives both attack and release.
        const float level = (i / period) % 2 ? 0.03f : 0.8f;
        in.left[i] *= level;
        in.right[i] *= level;
    }
    return in;
}

}  // namespace

TEST(KelbrinHost, FreshInstanceTexts) {
    auto fx = openPlugin(kProduct);
    EXPECT_EQ(fx->program(), 0);
    EXPECT_EQ(fx->programName(), "Init");
    const char* names[] = {"InputGain",   "Threshold", "Ratio", "AttackTime",
                           "ReleaseTime", "Softknee",  "ARC",   "OutputGain"};
    const char* displays[] = {"0.0", "-0.0", "1.0:1.0", "0", "5", "0", "PASS", "0.0"};
    const char* labels[] = {"dB", "dB", "", "ms", "ms", "%", "", "dB"};
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(fx->getParameter(i), kFactory[i]) << i;
        EXPECT_EQ(fx->paramName(i), names[i]) << i;
        EXPECT_EQ(fx->paramDisplay(i), displays[i]) << i;
        EXPECT_EQ(fx->paramLabel(i), labels[i]) << i;
    }
    // Empty labels are written even into a buffer the host did not clear;
    // above the table nothing is written at all.
    for (int index : {2, 6, 8, 100, -1}) {
        char buffer[32];
        // The filler makes a write visible: an empty label turns the first byte into a terminator,
        // while an index outside 0 to 7 must leave the 'x' in place.
        std::memset(buffer, 'x', sizeof buffer);
        fx->dispatch(effGetParamLabel, index, 0, buffer);
        EXPECT_EQ(buffer[0], index < 8 && index >= 0 ? '\0' : 'x') << index;
        // Display and name are both sent to this one refilled buffer, so for an outside index the
        // surviving 'x' covers both calls.
        std::memset(buffer, 'x', sizeof buffer);
        fx->dispatch(effGetParamDisplay, index, 0, buffer);
        fx->dispatch(effGetParamName, index, 0, buffer);
        if (index >= 8 || index < 0) {
            EXPECT_EQ(buffer[0], 'x') << index;
        }
    }
}

TEST(KelbrinHost, DisplaysOfTheStoredValue) {
    auto fx = openPlugin(kProduct);
    struct Case {
        int index;
        float value;
        const char* display;
    };
    // Several rows sit on edges. Ratio 0.95 is still 10:1 while 0.96 is already infinite, and
    // attack 0.3333 is 66.66 ms but reads "66", so whole numbers are cut off, not rounded.
    const Case cases[] = {
        {0, 0.5f, "0.0"},
        {0, 0.0f, "-30.0"},
        {0, 1.0f, "30.0"},
        {7, 0.25f, "-15.0"},
        {7, 0.0f, "-30.0"},
        {1, 0.0f, "-0.0"},
        {1, 1.0f, "-60.0"},
        {1, 0.5f, "-30.0"},
        {2, 0.0f, "0.50:1.0"},
        {2, 0.49f, "0.99:1.0"},
        {2, 0.5f, "1.0:1.0"},
        {2, 0.65f, "4.0:1.0"},
        {2, 0.95f, "10.0:1.0"},
        {2, 0.96f, "oo:1.0"},
        {2, 1.0f, "oo:1.0"},
        {3, 0.0f, "0"},
        {3, 1.0f, "200"},
        {3, 0.3333f, "66"},
        {4, 0.0f, "5"},
        {4, 1.0f, "2000"},
        {4, 0.5f, "1002"},
        {5, 0.0f, "0"},
        {5, 0.5f, "50"},
        {5, 1.0f, "100"},
        {6, 0.3f, "PASS"},
        {6, 0.0f, "PASS"},
        {6, 0.5f, "ACT"},
        {6, 1.0f, "ACT"},
        // Out of range: shown as the audio path limits them (NaN as 0).
        {0, -3.0f, "-30.0"},
        {1, kNaN, "-0.0"},
        {2, 7.0f, "oo:1.0"},
        {3, 2.0f, "200"},
        {6, kNaN, "PASS"},
        {6, -1.0f, "PASS"},
    };
    for (const Case& c : cases) {
        fx->setParameter(c.index, c.value);
        EXPECT_EQ(fx->paramDisplay(c.index), c.display) << c.index << " at " << c.value;
        // Limiting belongs to the display and the audio path; the getter must hand back the exact
        // value the host sent, even -3 or NaN.
        const float stored = fx->getParameter(c.index);
        EXPECT_TRUE(std::isnan(c.value) ? std::isnan(stored) : stored == c.value) << c.index;
    }
}

TEST(KelbrinHost, FiveInitProgramsAndEditsSurviveSwitching) {
    auto fx = openPlugin(kProduct);
    bool answered = false;
    for (int p = 0; p < 5; ++p) {
        EXPECT_EQ(fx->programNameIndexed(p, &answered), "Init") << p;
        EXPECT_TRUE(answered);
    }
    // Index 5 is one past the last program, so the request must be reported as unanswered.
    fx->programNameIndexed(5, &answered);
    EXPECT_FALSE(answered);
    // A fresh instance is on program 0, so this edit belongs to that program alone: program 3 must
    // still hold factory values, and 0.8 must be there on the return.
    fx->setParameter(2, 0.8f);
    fx->setProgram(3);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(fx->getParameter(i), kFactory[i]) << i;
    fx->setProgram(0);
    EXPECT_EQ(fx->getParameter(2), 0.8f);
    fx->setProgram(5);  // outside the bank: ignored
    EXPECT_EQ(fx->program(), 0);
}

TEST(KelbrinHost, EveryFactoryProgramDelaysBySevenFrames) {
    for (int program = 0; program < 5; ++program) {
        // A block of 1 is shorter than the delay, so samples must survive across several calls; 37
        // and 512 do not divide 3000 evenly.
        for (int32_t block : {1, 37, 512}) {
            auto fx = startPlugin(kProduct, 44100.0f, block);
            fx->setProgram(program);
            const StereoBuffer in(noise(3000, 3), noise(3000, 4));
            // Exact equality also demands that the 1:1 setting leaves each sample's bits
            // unchanged, not merely close.
            expectEqual(fx->render(in, block), StereoBuffer(delayed(in.left, 7), delayed(in.right, 7)));
        }
    }
}

TEST(KelbrinHost, InputAndOutputGainsScaleByTheirDecibels) {
    struct Case {
        float in, out;
        double db;
    };
    // The decibels of the two gains add up: 0.6 is +6 and 0.7 is +12, giving 18, while 0.75 and
    // 0.25 cancel to 0.
    const Case cases[] = {{0.0f, 0.5f, -30.0}, {1.0f, 0.5f, 30.0},  {0.5f, 0.0f, -30.0},
                          {0.5f, 1.0f, 30.0},  {0.75f, 0.25f, 0.0}, {0.6f, 0.7f, 18.0}};
    for (const Case& c : cases) {
        auto fx = startPlugin(kProduct);
        fx->setParameter(0, c.in);
        fx->setParameter(7, c.out);
        const StereoBuffer in(noise(1000, 5, 0.01f), noise(1000, 6, 0.01f));  // stays below 0 dB
        const StereoBuffer out = fx->render(in, 100);
        const std::vector<float> dl = delayed(in.left, 7), dr = delayed(in.right, 7);
        const double gain = decibelGain(c.db);
        for (size_t i = 0; i < in.frames(); ++i) {
            // The tolerance scales with the gain, so the +30 dB rows, about 31.6 times, are held
            // to the same relative accuracy as the -30 dB rows.
            ASSERT_NEAR(out.left[i], dl[i] * gain, 1e-6 * gain) << c.in << " " << c.out;
            ASSERT_NEAR(out.right[i], dr[i] * gain, 1e-6 * gain) << c.in << " " << c.out;
        }
    }
}

TEST(KelbrinHost, CompressionMatchesTheReference) {
    struct Case {
        float rate;
        int32_t block;
        float values[8];
    };
    // The rows mix block sizes, hard and soft knees and both release modes. The low rates make the
    // times very short in frames: a 5 ms release at 1000 Hz lasts only 5 frames.
    const Case cases[] = {
        {44100.0f, 64, {0.5f, 0.5f, 0.65f, 0.05f, 0.1f, 0.0f, 0.0f, 0.5f}},
        {48000.0f, 333, {0.6f, 0.25f, 0.8f, 0.005f, 1.0f, 1.0f, 0.3f, 0.4f}},  // ARC 0.3 shows PASS, runs
        {96000.0f, 512, {0.5f, 0.75f, 1.0f, 0.0f, 0.5f, 0.0f, 1.0f, 0.55f}},
        {44100.0f, 17, {0.45f, 0.5f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.3f}},  // 0.5:1 expansion
        {22050.0f, 128, {0.5f, 0.4f, 0.7f, 0.1f, 1.0f, 0.5f, 0.0f, 0.5f}},
        {1000.0f, 10, {0.5f, 0.5f, 0.65f, 0.0f, 0.0f, 0.5f, 0.0f, 0.5f}},
        {3000.0f, 31, {0.5f, 0.5f, 0.65f, 0.05f, 0.0f, 0.5f, 0.7f, 0.5f}},
    };
    for (const Case& c : cases) {
        auto fx = startPlugin(kProduct, c.rate, c.block);
        setAll(*fx, c.values);
        const StereoBuffer in = bursts(20000, 7);
        SCOPED_TRACE(c.rate);
        // The reference knows nothing of blocks, so a match also shows that the block size does
        // not affect the sound.
        expectClose(fx->render(in, c.block), referenceChain(in, c.values, c.rate));
    }
}

TEST(KelbrinHost, ArcRunsForAnyValueOtherThanZero) {
    // A full-scale burst over a -30 dB threshold at 4:1, then a tail just
    // below it, with the release set to 5 ms: the automatic release, slowed
    // by the deep gain change, holds the tail down far longer, whatever the
    // display says.
    StereoBuffer in(12000, 0.03f);
    // The burst is 0 dB, 30 dB over the threshold, which at 4:1 settles at -22.5 dB of gain. The
    // tail of 0.03 is about -30.5 dB, so during it the gain can only recover.
    for (size_t i = 0; i < 2000; ++i) in.left[i] = in.right[i] = 1.0f;
    auto valuesWith = [](float arc) { return std::array<float, 8>{0.5f, 0.5f, 0.65f, 0.0f, 0.0f, 0.0f, arc, 0.5f}; };
    auto reference = [&](float arc) {
        const auto v = valuesWith(arc);
        // referenceChain accepts only a built-in array of eight, which a lambda cannot return, so
        // the values are copied out of the std::array.
        const float values[8] = {v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]};
        return referenceChain(in, values, 44100.0);
    };
    // Two references serve all six ARC values below, since only zero or non-zero matters to the
    // compressor.
    const StereoBuffer automatic = reference(1.0f), manual = reference(0.0f);
    double difference = 0.0;
    for (size_t i = 0; i < in.frames(); ++i)
        difference = std::max(difference, std::fabs(static_cast<double>(automatic.left[i]) - manual.left[i]));
    // Without this guard, a plugin that ignored ARC could match both references and the test would
    // prove nothing.
    ASSERT_GT(difference, 0.002);  // the fixture tells the two apart

    for (float arc : {0.0f, 0.001f, 0.3f, 0.49f, 0.5f, 1.0f}) {
        auto fx = startPlugin(kProduct);
        const auto v = valuesWith(arc);
        for (int i = 0; i < 8; ++i) fx->setParameter(i, v[i]);
        EXPECT_EQ(fx->paramDisplay(6), arc < 0.5f ? "PASS" : "ACT");
        SCOPED_TRACE(arc);
        expectClose(fx->render(in, 256), arc != 0.0f ? automatic : manual);
    }
}

TEST(KelbrinHost, ChangesApplyFromTheNextBlock) {
    auto fx = startPlugin(kProduct, 44100.0f, 100);
    float first[8] = {0.5f, 0.5f, 0.65f, 0.05f, 0.1f, 0.0f, 0.0f, 0.5f};
    // Threshold, ratio and knee differ from the first set. Both gains stay at 0.5, or 0 dB, which
    // is why the reference loop below applies no gain.
    const float second[8] = {0.5f, 0.25f, 0.9f, 0.05f, 0.1f, 0.5f, 0.0f, 0.5f};
    setAll(*fx, first);
    const StereoBuffer in = bursts(8000, 13, 1000);
    StereoBuffer out(in.frames());
    ReferenceCompressor ref(settingsOf(first, 44100.0));
    StereoBuffer expected(in.frames());
    for (size_t done = 0; done < in.frames(); done += 100) {
        // 4000 is a multiple of the 100-frame block, so the change falls exactly on a block
        // boundary; any other value would never be reached.
        if (done == 4000) {
            for (int i = 1; i < 7; ++i) fx->setParameter(i, second[i]);
            // The running reference is reconfigured rather than replaced by a new one, because the
            // plugin is not reset at this point either.
            ref.configure(settingsOf(second, 44100.0));
        }
        fx->processReplacing(&in.left[done], &in.right[done], &out.left[done], &out.right[done], 100);
        for (size_t i = done; i < done + 100; ++i) {
            const auto y = ref.process(in.left[i], in.right[i]);
            expected.left[i] = static_cast<float>(y.first);
            expected.right[i] = static_cast<float>(y.second);
        }
    }
    expectClose(out, expected);
}

TEST(KelbrinHost, SampleRateChangeActsAsResetAndKeepsEveryValue) {
    const float values[8] = {0.55f, 0.4f, 0.75f, 0.02f, 0.3f, 0.6f, 0.2f, 0.45f};
    auto fx = startPlugin(kProduct, 44100.0f, 256);
    setAll(*fx, values);
    fx->render(bursts(5000, 17), 256);  // leaves envelopes, gain and ring loaded
    // The new rate travels in the float argument, after the index, value and pointer.
    fx->dispatch(effSetSampleRate, 0, 0, nullptr, 48000.0f);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(fx->getParameter(i), values[i]) << i;

    auto fresh = startPlugin(kProduct, 48000.0f, 256);
    setAll(*fresh, values);
    const StereoBuffer in = bursts(10000, 19);
    const StereoBuffer out = fx->render(in, 256);
    // Compared with an instance that has no past, any leftover state would break exact equality.
    // The reference check that follows catches the case where both are wrong in the same way.
    expectEqual(out, fresh->render(in, 256));
    expectClose(out, referenceChain(in, values, 48000.0));

    // suspend clears the history the same way, at the same rate.
    fx->suspend();
    fx->resume();
    // A third instance is needed because the previous one has already rendered this input and now
    // carries history of its own.
    auto again = startPlugin(kProduct, 48000.0f, 256);
    setAll(*again, values);
    expectEqual(fx->render(in, 256), again->render(in, 256));
}

TEST(KelbrinHost, LowSampleRatesSettleAtTheGainLaw) {
    for (float rate : {1000.0f, 3000.0f}) {
        auto fx = startPlugin(kProduct, rate, 64);
        // A threshold value of 1/3 is -20 dB. Full-scale input lies 20 dB above it, and 4:1 keeps
        // a quarter of that, leaving a gain of -15 dB.
        const float values[8] = {0.5f, 1.0f / 3.0f, 0.65f, 0.0f, 0.0f, 0.0f, 0.0f, 0.5f};
        setAll(*fx, values);
        const StereoBuffer out = fx->render(StereoBuffer(3000, 1.0f), 64);
        EXPECT_TRUE(allFinite(out.left) && allFinite(out.right));
        const double expected = settledGainDb(settingsOf(values, rate), 1.0);
        // This checks the reference law against the hand-worked figure first, so the next line
        // does not rest on an unverified expectation.
        EXPECT_NEAR(expected, -15.0, 0.01);
        EXPECT_NEAR(20.0 * std::log10(out.left.back()), expected, 1e-4) << rate;
    }
}

TEST(KelbrinHost, HostileValuesAndSamplesKeepOutputsFinite) {
    // One instance runs through the whole list, so state spoiled by one value would also show in
    // the later passes.
    auto fx = startPlugin(kProduct, 8000.0f, 64);
    const float hostile[] = {kNaN, INFINITY, -INFINITY, -5.0f, 7.0f, 1e30f, 0.0f, 1.0f};
    const StereoBuffer in(noise(256, 61, 1e37f), noise(256, 62, 1e37f));  // huge but finite
    for (float v : hostile) {
        for (int i = 0; i < 8; ++i) fx->setParameter(i, v);
        const StereoBuffer out = fx->render(in, 64);
        EXPECT_TRUE(allFinite(out.left) && allFinite(out.right)) << v;
    }
    // +30 dB in, 0.5:1 expansion over a -60 dB threshold, +30 dB out, and
    // near-largest floats: saturated, never infinite.
    for (int i = 0; i < 8; ++i) fx->setParameter(i, i == 2 ? 0.0f : 1.0f);
    // Opposite signs on the two channels exercise both the positive and the negative limit.
    const StereoBuffer maxIn(std::vector<float>(512, 3e38f), std::vector<float>(512, -3e38f));
    const StereoBuffer out = fx->render(maxIn, 64);
    EXPECT_TRUE(allFinite(out.left) && allFinite(out.right));

    // One non-finite frame passes through the delay but leaves the detector
    // working: the steady gain comes back.
    auto fresh = startPlugin(kProduct);
    const float values[8] = {0.5f, 1.0f / 3.0f, 0.65f, 0.0f, 0.0f, 0.0f, 0.0f, 0.5f};
    setAll(*fresh, values);
    // The bad samples come within the first 21 frames and only the last of 60000 is measured,
    // which leaves the detector more than a second to recover.
    StereoBuffer spiky(60000, 1.0f);
    spiky.left[10] = kNaN;
    spiky.right[20] = INFINITY;
    const StereoBuffer result = fresh->render(spiky, 512);
    EXPECT_NEAR(20.0 * std::log10(result.left.back()), settledGainDb(settingsOf(values, 44100.0), 1.0), 1e-3);
}

TEST(KelbrinHost, AccumulatingProcessAddsAndReplacingOverwrites) {
    const float values[8] = {0.5f, 0.5f, 0.65f, 0.05f, 0.1f, 0.3f, 0.0f, 0.5f};
    auto fx = startPlugin(kProduct, 44100.0f, 64);
    // Processing advances the internal state, so comparing the two calls on the same input takes
    // two instances with equal settings.
    auto fx2 = startPlugin(kProduct, 44100.0f, 64);
    setAll(*fx, values);
    setAll(*fx2, values);
    const StereoBuffer in = bursts(300, 41, 100);
    // Pre-filling with 1.0 separates the calls: accumulating must give 1 plus the processed
    // sample, replacing must leave no trace of the 1.
    StereoBuffer acc(300, 1.0f), rep(300, 1.0f);
    fx->process(in.left.data(), in.right.data(), acc.left.data(), acc.right.data(), 300);  // more than announced
    fx2->processReplacing(in.left.data(), in.right.data(), rep.left.data(), rep.right.data(), 300);
    const StereoBuffer expected = referenceChain(in, values, 44100.0);
    expectClose(rep, expected);
    for (size_t i = 0; i < 300; ++i) {
        ASSERT_NEAR(acc.left[i], 1.0f + rep.left[i], 1e-6f) << i;
        ASSERT_NEAR(acc.right[i], 1.0f + rep.right[i], 1e-6f) << i;
    }
}

TEST(KelbrinHost, InPlaceProcessing) {
    const float values[8] = {0.5f, 0.5f, 0.8f, 0.0f, 0.2f, 0.5f, 1.0f, 0.5f};
    auto fx = startPlugin(kProduct);
    setAll(*fx, values);
    StereoBuffer buffer = bursts(4000, 51, 700);
    // The input is copied first, because the loop overwrites the buffer and the reference needs
    // the original samples.
    const StereoBuffer in = buffer;
    // Input and output pointers are the same, so a sample must be read before its place is
    // written. The 4000 frames split evenly into eight calls of 500.
    for (size_t done = 0; done < buffer.frames(); done += 500)
        fx->processReplacing(&buffer.left[done], &buffer.right[done], &buffer.left[done], &buffer.right[done], 500);
    expectClose(buffer, referenceChain(in, values, 44100.0));
}
