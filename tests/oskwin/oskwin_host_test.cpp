// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// Oskwin driven through its descriptor, as a host drives it.
#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "lfo_reference.h"
#include "plugin_under_test.h"
#include "signals.h"

namespace {

using lfo_reference::Settings;

// Drives the plug-in from outside, through opcodes, parameter calls and rendering, and compares
// texts, stored values and audio with expectations. Audio tests start an instance, send it a
// Settings in parameter order, render noise and hold the result against lfo_reference, against a
// gain worked out by hand, or against a second instance. The reference begins at the start phases,
// so it matches only an instance that has rendered nothing since its phases were set; a test that
// renders twice has to carry the phases along itself.
const char* const kProduct = "Oskwin";
const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();

// The factory program.
const Settings kInit = {0.0f, 0.0f, 0.0f, 0.0f, 0.5f, 0.0f, 0.25f, 1.0f, 0.0f, 1.0f, 0.5f};

// ASSERT macros return only from this helper, so a caller carries on after a mismatch. Frame
// counts are compared first because the loop uses the length of `actual` to index both buffers.
void expectNear(const StereoBuffer& actual, const StereoBuffer& expected, float tolerance) {
    ASSERT_EQ(actual.frames(), expected.frames());
    for (size_t i = 0; i < actual.frames(); ++i) {
        ASSERT_NEAR(actual.left[i], expected.left[i], tolerance) << "left frame " << i;
        ASSERT_NEAR(actual.right[i], expected.right[i], tolerance) << "right frame " << i;
    }
}

// A text opcode answered into a buffer that already holds "unchanged".
std::string textInto(PluginInstance& fx, int32_t opcode, int32_t index) {
    // The prefilled word tells an opcode that wrote nothing from one that wrote an empty text: the
    // first leaves "unchanged", the second "".
    char buffer[64] = "unchanged";
    fx.dispatch(opcode, index, 0, buffer);
    return buffer;
}

// The channels take different seeds, so a plug-in that swapped left and right or copied one to the
// other would not match.
StereoBuffer testInput(size_t frames, uint32_t seed) {
    return StereoBuffer(noise(frames, seed), noise(frames, seed + 1));
}

}  // namespace

// Reads the texts and values before any parameter is sent, so it pins the state an instance opens
// with: program 0, holding the values of kInit.
TEST(OskwinHost, FreshInstanceTexts) {
    auto fx = openPlugin(kProduct);
    EXPECT_EQ(fx->program(), 0);
    EXPECT_EQ(fx->programName(), "Init");
    const char* names[] = {"LFO1Type",  "LFO1Phase", "LFO2Type", "LFO2Phase", "1-2 Mix",   "InitialPhase",
                           "Frequency", "Range",     "->FXType", "  Mix->",   "->Output->"};
    // The texts follow from kInit: frequency 0.25 gives 0.01 + 49.99 x 0.25 = 12.5075, shown as
    // 12.51, and output 0.5 shows 100 because its scale runs to 200.
    const char* displays[] = {"Sine", "0", "Sine", "0", "50", "0", "12.51", "100", "Tremolo", "100", "100"};
    // "unchanged" marks the two waveform selectors and the effect type, which have no unit: the
    // label opcode must leave the host's buffer alone for them.
    const char* labels[] = {"unchanged", "%", "unchanged", "%", "%", "%", "Hz", "%", "unchanged", "%", "%"};
    for (int i = 0; i < 11; ++i) {
        EXPECT_EQ(fx->paramName(i), names[i]) << i;
        EXPECT_EQ(fx->paramDisplay(i), displays[i]) << i;
        EXPECT_EQ(textInto(*fx, effGetParamLabel, i), labels[i]) << i;
        // Settings declares its eleven floats in parameter order, so index i picks the member that
        // belongs to parameter i. Reordering the members would break this check and the override
        // by index further down.
        EXPECT_EQ(fx->getParameter(i), (&kInit.lfo1Type)[i]) << i;
    }
    // 11 is the first index past the table and -1 lies before it. Text opcodes must write nothing
    // there, and the value reads as 0.
    for (int32_t index : {11, 12, -1}) {
        EXPECT_EQ(textInto(*fx, effGetParamName, index), "unchanged") << index;
        EXPECT_EQ(textInto(*fx, effGetParamDisplay, index), "unchanged") << index;
        EXPECT_EQ(textInto(*fx, effGetParamLabel, index), "unchanged") << index;
        EXPECT_EQ(fx->getParameter(index), 0.0f) << index;
    }
}

// A value whose waveform or effect-type number falls outside the names
// writes nothing: the host's buffer keeps what it held.
TEST(OskwinHost, Displays) {
    struct Case {
        int index;
        float value;
        const char* display;
    };
    // Percent texts are cut, not rounded: 0.333 on the 200 scale is 66.6 and shows 66, and 0.456
    // shows 45. Frequencies are rounded to two decimals: 0.6 gives 30.004, shown as 30.00. For a
    // waveform, 5 x 1.1 = 5.5 still reads Square, while 5 x 1.2 = 6 has no name. NaN shows the
    // same text as 0.
    const Case cases[] = {
        {6, 0.0f, "0.01"},      {6, 1.0f, "50.00"},      {6, 0.6f, "30.00"},     {6, 0.25f, "12.51"},
        {6, kNaN, "0.01"},      {6, 2.0f, "99.99"},      {6, -1.0f, "-49.98"},  // what the LFOs run at
        {8, 0.49f, "Tremolo"},  {8, 0.5f, "Panning"},    {8, 1.0f, "Panning"},   {8, 0.0f, "Tremolo"},
        {8, 1.5f, "unchanged"}, {8, -0.5f, "unchanged"}, {8, kNaN, "Tremolo"},   {10, 0.5f, "100"},
        {10, 1.0f, "200"},      {10, 0.0f, "0"},         {10, 0.333f, "66"},     {0, 1.0f, "Square"},
        {0, 0.2f, "Triangle"},  {0, 0.19f, "Sine"},      {2, 0.4f, "Sawtooth"},  {2, 0.6f, "Ramp"},
        {2, 0.8f, "Square"},    {0, 1.1f, "Square"},     {0, 1.2f, "unchanged"}, {2, -0.2f, "unchanged"},
        {0, kNaN, "Sine"},      {1, 0.999f, "99"},       {3, 0.25f, "25"},       {4, 0.5f, "50"},
        {5, 1.0f, "100"},       {7, 0.456f, "45"},       {9, 0.0f, "0"},
    };
    auto fx = openPlugin(kProduct);
    // One instance serves all cases, which works because each case sets its parameter before
    // reading the text back.
    for (const Case& c : cases) {
        fx->setParameter(c.index, c.value);
        EXPECT_EQ(textInto(*fx, effGetParamDisplay, c.index), c.display) << c.index << " at " << c.value;
        const float stored = fx->getParameter(c.index);
        // NaN compares unequal to itself, so it needs its own test. The value must come back as
        // sent even where the display had no text for it.
        EXPECT_TRUE(std::isnan(c.value) ? std::isnan(stored) : stored == c.value) << c.index;
    }
}

TEST(OskwinHost, FiveProgramsNamedInit) {
    auto fx = openPlugin(kProduct);
    // The first loop leaves the flag true, so the out-of-range calls below pass only if each
    // lookup sets it to false itself.
    bool answered = false;
    for (int32_t i = 0; i < 5; ++i) {
        EXPECT_EQ(fx->programNameIndexed(i, &answered), "Init") << i;
        EXPECT_TRUE(answered) << i;
    }
    for (int32_t i : {5, -1, 100}) {
        EXPECT_EQ(textInto(*fx, effGetProgramNameIndexed, i), "unchanged") << i;
        fx->programNameIndexed(i, &answered);
        EXPECT_FALSE(answered) << i;
    }
    // Edits live in the current program.
    fx->setProgram(3);
    // Program 3 takes the edit, program 0 must still hold the factory 0.25, and going back to 3
    // must bring 0.9 again: 0.01 + 49.99 x 0.9 = 45.001, shown as 45.00.
    fx->setParameter(6, 0.9f);
    fx->setProgram(0);
    EXPECT_EQ(fx->getParameter(6), 0.25f);
    fx->setProgram(3);
    EXPECT_EQ(fx->getParameter(6), 0.9f);
    EXPECT_EQ(fx->paramDisplay(6), "45.00");
}

// Both LFOs are sines at the same phase, so the half-and-half blend is one sine. With range 1 the
// tremolo gain is 1 - 1 + (sin + 1) / 2, and with wet 1 the dry share vanishes, which leaves (1 +
// sin) / 2 as the whole gain.
TEST(OskwinHost, FactoryProgramIsARaisedSineAtTwelvePointFiveHertz) {
    struct Case {
        float rate;
        int32_t block;
    };
    const Case cases[] = {{44100.0f, 512}, {48000.0f, 100}, {8000.0f, 33}, {96000.0f, 4096}, {384000.0f, 1000}};
    for (const Case& c : cases) {
        auto fx = startPlugin(kProduct, c.rate, c.block);
        const size_t frames = static_cast<size_t>(c.rate);  // one second
        const StereoBuffer in = testInput(frames, 3);
        const StereoBuffer out = fx->render(in, c.block);
        for (size_t n = 0; n < frames; ++n) {
            // The phase is computed afresh from n, while an LFO adds up its steps. Over one
            // second, up to 384000 samples here, an error in the step would grow until it passed
            // the tolerance.
            const double gain = (1.0 + std::sin(lfo_reference::kTwoPi * 12.5075 * n / c.rate)) / 2.0;
            ASSERT_NEAR(out.left[n], gain * in.left[n], 1e-5) << c.rate << " frame " << n;
            ASSERT_NEAR(out.right[n], gain * in.right[n], 1e-5) << c.rate << " frame " << n;
        }
    }
}

TEST(OskwinHost, SignalPathMatchesTheReferenceForSeveralSettings) {
    struct Case {
        Settings settings;
        float rate;
    };
    const Case cases[] = {
        // Two different LFOs blended, tremolo just below the switch point.
        {{0.2f, 0.1f, 0.8f, 0.6f, 0.3f, 0.25f, 0.6f, 0.65f, 0.49f, 0.7f, 0.8f}, 44100.0f},
        // The same, panning at the switch point.
        {{0.2f, 0.1f, 0.8f, 0.6f, 0.3f, 0.25f, 0.6f, 0.65f, 0.5f, 0.7f, 0.8f}, 44100.0f},
        // Sawtooth against ramp, only LFO 2 heard, start phases adding past one cycle.
        {{0.4f, 0.9f, 0.6f, 0.7f, 1.0f, 0.8f, 1.0f, 1.0f, 1.0f, 1.0f, 0.1f}, 48000.0f},
        // Only LFO 1; mostly dry with gain.
        {{0.6f, 0.5f, 0.0f, 0.0f, 0.0f, 0.5f, 0.15f, 0.3f, 0.0f, 0.25f, 0.9f}, 22050.0f},
        // The slowest LFO at the highest rate, half a cycle in.
        {{0.3f, 0.5f, 0.3f, 0.5f, 0.5f, 0.0f, 0.0f, 1.0f, 0.0f, 1.0f, 0.5f}, 384000.0f},
        // Square at 50 Hz at the lowest rate.
        {{0.9f, 0.0f, 0.9f, 0.25f, 0.5f, 0.0f, 1.0f, 0.8f, 0.7f, 0.9f, 0.3f}, 8000.0f},
    };
    for (const Case& c : cases) {
        auto fx = startPlugin(kProduct, c.rate, 256);
        // The settings go in after the start but before the first render, so both LFOs stand at
        // their start phases when the first sample is made, as the reference assumes.
        lfo_reference::apply(*fx, c.settings);
        const StereoBuffer in = testInput(20000, 7);
        SCOPED_TRACE(c.rate);
        expectNear(fx->render(in, 256), lfo_reference::render(in, c.settings, c.rate), 5e-5f);
    }
}

// With range 1 the panning gains are 0.5 + x/2 and 0.5 - x/2, so x = 1 gives exactly 1 and 0, and
// x = -1 the reverse. That is why the samples are compared for equality, without a tolerance.
TEST(OskwinHost, PanningWithFullRangeMovesTheWholeSignalToOneSide) {
    // Squares held at +1 (phase 0.25) or -1 (phase 0.75) by the slowest rate.
    struct Case {
        float initialPhase;
        float left, right;
    };
    const Case cases[] = {{0.25f, 1.0f, 0.0f}, {0.75f, 0.0f, 1.0f}};
    for (const Case& c : cases) {
        auto fx = startPlugin(kProduct);
        // At 0.01 Hz and 44.1 kHz, 4096 frames move the phase by less than 0.001 of a cycle, so
        // the square stays on its flat part: 0.05 to 0.45 for +1, 0.55 to 0.95 for -1.
        lfo_reference::apply(*fx, {1.0f, 0.0f, 1.0f, 0.0f, 0.5f, c.initialPhase, 0.0f, 1.0f, 0.5f, 1.0f, 0.5f});
        const StereoBuffer in = testInput(4096, 11);
        const StereoBuffer out = fx->render(in, 512);
        for (size_t n = 0; n < in.frames(); ++n) {
            ASSERT_EQ(out.left[n], c.left * in.left[n]) << n;
            ASSERT_EQ(out.right[n], c.right * in.right[n]) << n;
        }
    }
}

// Range 0 makes x zero and both gain laws 1, so waveforms, phases, blend and frequency must drop
// out in tremolo and in panning alike.
TEST(OskwinHost, RangeZeroLeavesOnlyTheWetAndDryLevels) {
    for (float mode : {0.0f, 1.0f}) {
        auto fx = startPlugin(kProduct);
        lfo_reference::apply(*fx, {0.9f, 0.3f, 0.5f, 0.6f, 0.4f, 0.1f, 0.8f, 0.0f, mode, 0.6f, 0.75f});
        const StereoBuffer in = testInput(3000, 13);
        const StereoBuffer out = fx->render(in, 128);
        // Works out to 0.6 + 0.4 x 2 x 0.75 = 1.2.
        const double level = 0.6 + 0.4 * 1.5;  // wet x 1 + (1 - wet) x 2 x output
        for (size_t n = 0; n < in.frames(); ++n) {
            ASSERT_NEAR(out.left[n], level * in.left[n], 1e-6) << n;
            ASSERT_NEAR(out.right[n], level * in.right[n], 1e-6) << n;
        }
    }
}

// The dry factor is (1 - wet) x 2 x output. At wet 1 it is zero whatever the output value, so two
// instances far apart in output must agree bit for bit; at wet 0 it is the whole gain, 2 x 0.7 =
// 1.4.
TEST(OskwinHost, OutputGainScalesOnlyTheDryShare) {
    const StereoBuffer in = testInput(2000, 17);
    // Fully wet: the output gain changes nothing.
    auto quiet = startPlugin(kProduct);
    quiet->setParameter(10, 0.05f);
    auto loud = startPlugin(kProduct);
    loud->setParameter(10, 0.95f);
    const StereoBuffer a = quiet->render(in, 300);
    const StereoBuffer b = loud->render(in, 300);
    EXPECT_EQ(a.left, b.left);
    EXPECT_EQ(a.right, b.right);
    // Fully dry: input times twice the output value, whatever the LFOs do.
    auto dry = startPlugin(kProduct);
    dry->setParameter(9, 0.0f);
    dry->setParameter(10, 0.7f);
    const StereoBuffer out = dry->render(in, 300);
    for (size_t n = 0; n < in.frames(); ++n) {
        ASSERT_NEAR(out.left[n], 1.4f * in.left[n], 1e-6f) << n;
        ASSERT_NEAR(out.right[n], 1.4f * in.right[n], 1e-6f) << n;
    }
}

TEST(OskwinHost, RestartsAndRetunes) {
    // What happens between two renders of the same settings: the LFOs either
    // start again at their start phases or run on (possibly retuned). Blocks
    // of one and four frames, whose path is picked by the settings, give
    // what blocks of 512 give, bit for bit, on both sides of the change.
    const Settings base = {0.2f, 0.15f, 0.0f, 0.35f, 0.5f, 0.2f, 0.3f, 0.9f, 0.0f, 0.8f, 0.5f};
    Settings retuned = base;
    retuned.frequency = 0.7f;
    Settings backwards = base;
    backwards.frequency = -0.4f;
    Settings reshaped = base;
    reshaped.lfo1Type = 0.0f;  // two sines
    reshaped.range = 0.6f;
    Settings panned = base;
    panned.effectType = 1.0f;
    panned.wet = 0.6f;
    Settings blended = base;
    blended.mix = 0.8f;
    const float rate = 44100.0f;
    struct Case {
        const char* what;
        void (*action)(PluginInstance&);
        const Settings* after;
        bool restart1, restart2;
    };
    const Case cases[] = {
        {"suspend and resume",
         [](PluginInstance& fx) {
             fx.suspend();
             fx.resume();
         },
         &base, true, true},
        {"program change", [](PluginInstance& fx) { fx.setProgram(0); }, &base, true, true},
        {"sample rate", [](PluginInstance& fx) { fx.dispatch(effSetSampleRate, 0, 0, nullptr, 44100.0f); }, &base, true,
         true},
        {"LFO1Phase", [](PluginInstance& fx) { fx.setParameter(1, 0.15f); }, &base, true, false},
        {"LFO2Phase", [](PluginInstance& fx) { fx.setParameter(3, 0.35f); }, &base, false, true},
        {"InitialPhase", [](PluginInstance& fx) { fx.setParameter(5, 0.2f); }, &base, true, true},
        {"Frequency", [](PluginInstance& fx) { fx.setParameter(6, 0.7f); }, &retuned, false, false},
        {"Frequency backwards", [](PluginInstance& fx) { fx.setParameter(6, -0.4f); }, &backwards, false, false},
        {"type and range",
         [](PluginInstance& fx) {
             fx.setParameter(0, 0.0f);
             fx.setParameter(7, 0.6f);
         },
         &reshaped, false, false},
        {"mode and wet share",
         [](PluginInstance& fx) {
             fx.setParameter(8, 1.0f);
             fx.setParameter(9, 0.6f);
         },
         &panned, false, false},
        {"1-2 Mix", [](PluginInstance& fx) { fx.setParameter(4, 0.8f); }, &blended, false, false},
        {"nothing", [](PluginInstance&) {}, &base, false, false},
    };
    const StereoBuffer first = testInput(3001, 19);
    const StereoBuffer second = testInput(5000, 23);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto fx = startPlugin(kProduct, rate, 512);
        lfo_reference::apply(*fx, base);
        lfo_reference::Phases phases = lfo_reference::startPhases(base);
        const StereoBuffer expectedFirst = fx->render(first, 512);
        expectNear(expectedFirst, lfo_reference::render(first, base, rate, phases), 5e-5f);

        c.action(*fx);
        const lfo_reference::Phases start = lfo_reference::startPhases(*c.after);
        if (c.restart1) phases.lfo1 = start.lfo1;
        if (c.restart2) phases.lfo2 = start.lfo2;
        const StereoBuffer expectedSecond = fx->render(second, 512);
        expectNear(expectedSecond, lfo_reference::render(second, *c.after, rate, phases), 5e-5f);

        for (int32_t block : {1, 4}) {
            SCOPED_TRACE("block " + std::to_string(block));
            auto few = startPlugin(kProduct, rate, 512);
            lfo_reference::apply(*few, base);
            EXPECT_EQ(firstDifference(few->render(first, block), expectedFirst), -1);
            c.action(*few);
            EXPECT_EQ(firstDifference(few->render(second, block), expectedSecond), -1);
        }
    }
}

// The run flushes subnormal operands, so a subnormal blend or range acts
// as 0 in the gains, in whatever rounding mode the host left set (1 minus a
// subnormal rounds below 1 downwards and towards zero), in blocks of one
// frame and of 512.
TEST(OskwinHost, SubnormalBlendOrRangeActsAsZeroInEveryRoundingMode) {
    const Settings base = {0.0f, 0.1f, 0.0f, 0.6f, 0.0f, 0.0f, 0.5f, 0.0f, 0.0f, 0.7f, 0.5f};
    Settings blend = base;
    blend.mix = 1e-40f;
    blend.range = 0.8f;
    Settings blendZero = blend;
    blendZero.mix = 0.0f;
    Settings range = base;
    range.range = 1e-40f;
    Settings rangePanning = range;
    rangePanning.effectType = 1.0f;
    Settings rangePanningZero = rangePanning;
    rangePanningZero.range = 0.0f;
    struct Case {
        const char* what;
        const Settings* subnormal;
        const Settings* zero;
    };
    const Case cases[] = {
        {"blend", &blend, &blendZero}, {"range", &range, &base}, {"range, panning", &rangePanning, &rangePanningZero}};
    const int modes[] = {FE_TONEAREST, FE_DOWNWARD, FE_TOWARDZERO, FE_UPWARD};
    const int usual = std::fegetround();
    const StereoBuffer in = testInput(600, 61);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (int mode : modes) {
            SCOPED_TRACE("rounding mode " + std::to_string(mode));
            for (int32_t block : {1, 512}) {
                SCOPED_TRACE("block " + std::to_string(block));
                auto subnormal = startPlugin(kProduct, 44100.0f, 512);
                auto zero = startPlugin(kProduct, 44100.0f, 512);
                lfo_reference::apply(*subnormal, *c.subnormal);
                lfo_reference::apply(*zero, *c.zero);
                ASSERT_EQ(std::fesetround(mode), 0);
                const StereoBuffer out = subnormal->render(in, block);
                const StereoBuffer expected = zero->render(in, block);
                std::fesetround(usual);
                EXPECT_EQ(firstDifference(out, expected), -1);
            }
        }
    }
}

// Both outputs begin at 1.0. The accumulating call must leave that 1.0 under the signal, while the
// replacing call must remove it; an addition in the wrong place would be off by 1.
TEST(OskwinHost, AccumulatingProcessAddsAndReplacingOverwrites) {
    const StereoBuffer in = testInput(300, 29);
    const StereoBuffer expected = lfo_reference::render(in, kInit, 44100.0);
    auto accumulating = startPlugin(kProduct, 44100.0f, 64);
    StereoBuffer acc(300, 1.0f);
    // Asks for 300 frames in one call from an instance started with a block size of 64, so a call
    // longer than the block must still come out whole.
    accumulating->process(in.left.data(), in.right.data(), acc.left.data(), acc.right.data(), 300);
    auto replacing = startPlugin(kProduct, 44100.0f, 64);
    StereoBuffer rep(300, 1.0f);
    replacing->processReplacing(in.left.data(), in.right.data(), rep.left.data(), rep.right.data(), 300);
    for (size_t n = 0; n < 300; ++n) {
        ASSERT_NEAR(acc.left[n], 1.0f + expected.left[n], 2e-6f) << n;
        ASSERT_NEAR(acc.right[n], 1.0f + expected.right[n], 2e-6f) << n;
        ASSERT_NEAR(rep.left[n], expected.left[n], 2e-6f) << n;
        ASSERT_NEAR(rep.right[n], expected.right[n], 2e-6f) << n;
    }
}

TEST(OskwinHost, InPlaceProcessing) {
    const Settings panning = {0.2f, 0.0f, 0.7f, 0.3f, 0.5f, 0.0f, 0.5f, 1.0f, 1.0f, 0.8f, 0.5f};
    auto fx = startPlugin(kProduct);
    lfo_reference::apply(*fx, panning);
    StereoBuffer buffer = testInput(1024, 31);
    // Computed before the call below, which overwrites `buffer`, the only copy of the input.
    const StereoBuffer expected = lfo_reference::render(buffer, panning, 44100.0);
    fx->processReplacing(buffer.left.data(), buffer.right.data(), buffer.left.data(), buffer.right.data(), 1024);
    expectNear(buffer, expected, 5e-5f);
}

// Only the waveform index is limited; every other value outside 0..1 drives
// its formula as sent: phases, blend, frequency, range, mode, wet share and
// output gain.
TEST(OskwinHost, OutOfRangeValuesAreUsedAsSent) {
    // Each case changes one member of this ordinary setting, so a mismatch points at a single
    // parameter.
    const Settings base = {0.5f, 0.2f, 0.3f, 0.4f, 0.5f, 0.1f, 0.4f, 0.8f, 0.0f, 0.6f, 0.7f};
    struct Case {
        int index;
        float value;
    };
    // An initial phase of -1.25 with LFO 1's 0.2 gives -1.05, which wraps up to 0.95. A frequency
    // of -0.4 gives -19.986 Hz, so the phases run backwards. Waveform 3.0 ends at the square and
    // -1.0 at the sine; effect type 3.0 pans and -2.0 is tremolo.
    const Case cases[] = {
        {0, 3.0f},  {0, -1.0f}, {1, 1.7f},  {1, -0.3f}, {3, 2.5f},  {4, 1.5f}, {4, -0.5f},  {5, -1.25f}, {6, 1.6f},
        {6, -0.4f}, {7, 1.6f},  {7, -0.5f}, {8, 3.0f},  {8, -2.0f}, {9, 1.5f}, {9, -0.25f}, {10, 1.3f},  {10, -0.5f},
    };
    const StereoBuffer in = testInput(6000, 37);
    for (const Case& c : cases) {
        Settings s = base;
        (&s.lfo1Type)[c.index] = c.value;
        auto fx = startPlugin(kProduct);
        lfo_reference::apply(*fx, s);
        SCOPED_TRACE(std::to_string(c.index) + " at " + std::to_string(c.value));
        expectNear(fx->render(in, 256), lfo_reference::render(in, s, 44100.0), 2e-4f);
        EXPECT_EQ(fx->getParameter(c.index), c.value);
    }
    // Several at once, tremolo and panning: depth 1.6, wet share 1.5, output 1.3.
    for (float mode : {0.0f, 1.0f}) {
        Settings s = base;
        // Wet 1.5 makes the dry factor (1 - 1.5) x 2 x 1.3 = -1.3, so the dry share is subtracted,
        // and blend -0.5 weights the LFOs 1.5 and -0.5.
        s.range = 1.6f, s.wet = 1.5f, s.output = 1.3f, s.mix = -0.5f, s.effectType = mode;
        auto fx = startPlugin(kProduct);
        lfo_reference::apply(*fx, s);
        SCOPED_TRACE(mode);
        expectNear(fx->render(in, 256), lfo_reference::render(in, s, 44100.0), 2e-4f);
    }
}

// A non-finite value would poison a phase or the output for good: it acts
// as 0, though it is stored as sent. The waveform selectors are limited
// instead, like every waveform number: +infinity picks the square.
TEST(OskwinHost, NonFiniteValuesActAsZero) {
    const Settings base = {0.5f, 0.2f, 0.3f, 0.4f, 0.5f, 0.1f, 0.4f, 0.8f, 0.7f, 0.6f, 0.7f};
    const StereoBuffer in = testInput(3000, 37);
    for (int index = 0; index < 11; ++index) {
        for (float hostile : {kNaN, kInf, -kInf}) {
            auto fx = startPlugin(kProduct);
            lfo_reference::apply(*fx, base);
            fx->setParameter(index, hostile);
            auto zero = startPlugin(kProduct);
            lfo_reference::apply(*zero, base);
            const bool waveform = index == 0 || index == 2;
            // The twin receives the finite value the hostile one must act as: 1.0, the square, for
            // +infinity on a waveform selector, otherwise 0. Both instances see the same sequence
            // of calls, so their outputs are compared for equality.
            zero->setParameter(index, waveform && hostile == kInf ? 1.0f : 0.0f);
            const StereoBuffer a = fx->render(in, 256);
            const StereoBuffer b = zero->render(in, 256);
            EXPECT_EQ(a.left, b.left) << index << " at " << hostile;
            EXPECT_EQ(a.right, b.right) << index << " at " << hostile;
            // Only the effect is replaced by 0; the host must read back the NaN or infinity it
            // sent.
            const float stored = fx->getParameter(index);
            EXPECT_TRUE(std::isnan(hostile) ? std::isnan(stored) : stored == hostile) << index;
        }
    }
}

// One instance lives through all the values, so a phase or gain spoilt by one of them would show
// in the renders that follow.
TEST(OskwinHost, HostileValuesEverywhereKeepOutputsFinite) {
    const float hostile[] = {kNaN, kInf, -kInf, -5.0f, 7.0f, 1e30f, -1e-30f};
    const StereoBuffer in = testInput(512, 41);
    auto fx = startPlugin(kProduct, 44100.0f, 64);
    for (float v : hostile) {
        // Parameters switch one at a time with a render after each, so the new value is also tried
        // beside the previous one. After the last index all eleven hold v.
        for (int i = 0; i < 11; ++i) {
            fx->setParameter(i, v);
            // The text is dropped; the call only has to survive the value.
            fx->paramDisplay(i);
            // Values are used as sent, so the gains are unbounded; the
            // outputs stay finite.
            const StereoBuffer out = fx->render(in, 64);
            ASSERT_TRUE(allFinite(out.left) && allFinite(out.right)) << i << " at " << v;
        }
    }
    // Odd and empty frame counts.
    for (int32_t frames : {1, 0, -5, 3}) {
        StereoBuffer out(512, 0.5f);
        fx->processReplacing(in.left.data(), in.right.data(), out.left.data(), out.right.data(), frames);
        fx->process(in.left.data(), in.right.data(), out.left.data(), out.right.data(), frames);
        EXPECT_TRUE(allFinite(out.left) && allFinite(out.right)) << frames;
        EXPECT_EQ(out.left[5], 0.5f) << frames;  // beyond the frames asked for
    }
}

// Blocks of up to four frames take a path of their own (two sine LFOs share
// one two-lane sine; a step beyond the range takes the general one): for
// pairings of the waveforms, both modes and steps of more than a cycle or
// backwards, blocks of 1 to 5 frames give the reference signal and, bit for
// bit, what blocks of 512 give.
TEST(OskwinHost, FewFrameBlocksMatchTheReferenceAndLongBlocks) {
    struct Case {
        const char* what;
        Settings settings;
        float tolerance;
    };
    const Case cases[] = {
        {"two sines, tremolo", {0.0f, 0.1f, 0.0f, 0.35f, 0.4f, 0.2f, 0.7f, 0.9f, 0.0f, 0.8f, 0.6f}, 5e-5f},
        {"two sines, panning", {0.1f, 0.6f, 0.0f, 0.0f, 0.7f, 0.9f, 0.3f, 1.0f, 1.0f, 1.0f, 0.2f}, 5e-5f},
        {"sine and square", {0.0f, 0.0f, 0.9f, 0.5f, 0.5f, 0.0f, 0.5f, 0.8f, 0.0f, 0.9f, 0.5f}, 5e-5f},
        {"triangle and sine", {0.3f, 0.25f, 0.0f, 0.75f, 0.6f, 0.1f, 0.9f, 0.7f, 0.6f, 0.7f, 0.4f}, 5e-5f},
        {"sawtooth and ramp", {0.5f, 0.0f, 0.7f, 0.3f, 0.5f, 0.4f, 1.0f, 1.0f, 1.0f, 1.0f, 0.5f}, 5e-5f},
        // 49990 Hz is held in float, which the reference's double step leaves
        // by about 1e-7 of a cycle a frame.
        {"two sines, more than a cycle a frame",
         {0.0f, 0.2f, 0.0f, 0.1f, 0.5f, 0.0f, 1000.0f, 1.0f, 0.0f, 1.0f, 0.5f},
         2e-3f},
        {"two sines, backwards", {0.0f, 0.2f, 0.0f, 0.7f, 0.3f, 0.0f, -0.4f, 1.0f, 1.0f, 1.0f, 0.5f}, 2e-4f},
    };
    const float rate = 44100.0f;
    const StereoBuffer in = testInput(3000, 41);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto longBlocks = startPlugin(kProduct, rate, 512);
        lfo_reference::apply(*longBlocks, c.settings);
        const StereoBuffer expected = longBlocks->render(in, 512);
        expectNear(expected, lfo_reference::render(in, c.settings, rate), c.tolerance);
        for (int32_t block = 1; block <= 5; ++block) {
            SCOPED_TRACE("block " + std::to_string(block));
            auto fx = startPlugin(kProduct, rate, 512);
            lfo_reference::apply(*fx, c.settings);
            const StereoBuffer out = fx->render(in, block);
            expectNear(out, lfo_reference::render(in, c.settings, rate), c.tolerance);
            EXPECT_EQ(firstDifference(out, expected), -1);
        }
    }
}

// A waveform switched between blocks of a few frames continues at the
// phase the last block left, from two sines to other kinds and back.
TEST(OskwinHost, WaveformSwitchesBetweenFewFrameBlocksContinueThePhase) {
    const Settings sines = {0.0f, 0.15f, 0.0f, 0.4f, 0.5f, 0.1f, 0.8f, 0.9f, 0.0f, 0.8f, 0.5f};
    Settings others = sines;
    others.lfo1Type = 0.3f;
    others.lfo2Type = 0.9f;
    const Settings* const stages[] = {&sines, &others, &sines};
    const float rate = 48000.0f;
    for (int32_t block : {1, 3, 4, 512}) {
        SCOPED_TRACE("block " + std::to_string(block));
        auto fx = startPlugin(kProduct, rate, 512);
        lfo_reference::apply(*fx, sines);
        lfo_reference::Phases phases = lfo_reference::startPhases(sines);
        uint32_t seed = 50;
        for (const Settings* stage : stages) {
            fx->setParameter(0, stage->lfo1Type);
            fx->setParameter(2, stage->lfo2Type);
            const StereoBuffer in = testInput(1001, seed += 2);
            expectNear(fx->render(in, block), lfo_reference::render(in, *stage, rate, phases), 5e-5f);
        }
    }
}
