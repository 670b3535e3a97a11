// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// DurnaVell driven through its descriptor, as a host drives it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>

#include "plugin_under_test.h"
#include "signals.h"

namespace {

const char* const kProduct = "DurnaVell";

// Positional values for the reference formula, in host parameter order with two gaps: k, a, b, w,
// y, q, d, g are indices 0, 2, 3, 4, 5, 6, 7, 9. Index 1, "[D]", is passed apart as delays in
// samples, and index 8 becomes `invert`. The tests fill this by position, so the field order must
// stay.
struct Levels {
    float k, a, b, w, y, q, d, g;
    bool invert;
};

// Independent reference of the stereo chain, in double precision, with an
// ideal delay of `delayLeft` / `delayRight` samples.
StereoBuffer reference(const StereoBuffer& in, const Levels& p, size_t delayLeft, size_t delayRight) {
    const size_t n = in.frames();
    std::vector<double> cl(n), cr(n);
    for (size_t i = 0; i < n; ++i) {
        cl[i] = in.left[i] - p.k * in.right[i];
        cr[i] = in.right[i] - p.k * in.left[i];
    }
    StereoBuffer out(n);
    for (size_t i = 0; i < n; ++i) {
        const double dl = i >= delayLeft ? cl[i - delayLeft] : 0.0;
        const double dr = i >= delayRight ? cr[i - delayRight] : 0.0;
        // At a = 1 each side keeps its own line, at a = 0 both get the sum of the two. p1 and p2
        // below blend the same way with q.
        const double m1 = (1 - p.a) * (dl + dr) + p.a * dl;
        const double m2 = (1 - p.a) * (dl + dr) + p.a * dr;
        // The dry share comes from the input itself, so neither k nor the delays touch it. The
        // factor 2 makes the middle b = 0.5 neutral, 2 * w * 0.5 = w on both sides, while b = 0 or
        // 1 silences the wet part of one side. The output balance d works alike.
        const double x1 = 2 * p.w * (1 - p.b) * m1 + p.y * in.left[i];
        const double x2 = 2 * p.w * p.b * m2 + p.y * in.right[i];
        const double p1 = (1 - p.q) * (x1 + x2) + p.q * x1;
        const double p2 = (1 - p.q) * (x1 + x2) + p.q * x2;
        const double sign = p.invert ? -1.0 : 1.0;
        out.left[i] = static_cast<float>(sign * 2 * p.g * (1 - p.d) * p1);
        out.right[i] = static_cast<float>(sign * 2 * p.g * p.d * p2);
    }
    return out;
}

// A failed ASSERT leaves only this helper, so the calling test goes on after it. Lengths are
// compared first because the loop indexes both buffers by the actual frame count.
void expectNear(const StereoBuffer& actual, const StereoBuffer& expected, float tolerance = 2e-6f) {
    ASSERT_EQ(actual.frames(), expected.frames());
    for (size_t i = 0; i < actual.frames(); ++i) {
        ASSERT_NEAR(actual.left[i], expected.left[i], tolerance) << "left frame " << i;
        ASSERT_NEAR(actual.right[i], expected.right[i], tolerance) << "right frame " << i;
    }
}

void setAll(PluginInstance& fx, const float (&values)[10]) {
    for (int i = 0; i < 10; ++i) fx.setParameter(i, values[i]);
}

}  // namespace

TEST(DurnaVellHost, FreshInstanceTexts) {
    auto fx = openPlugin(kProduct);
    EXPECT_EQ(fx->program(), 0);
    EXPECT_EQ(fx->programName(), "Init");
    const char* names[] = {"<-C->", "[D]", "M<->S", "L<->R", "Wet", "Dry", "M<->S", "L<->R", "[-]", "->"};
    const char* displays[] = {"100", "R 0.00", "100", "50", "40", "80", "100", "50", "PASS", "100"};
    const char* labels[] = {"%", "ms", "%", "%", "%", "%", "%", "%", "", "%"};
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(fx->paramName(i), names[i]) << i;
        EXPECT_EQ(fx->paramDisplay(i), displays[i]) << i;
        EXPECT_EQ(fx->paramLabel(i), labels[i]) << i;
    }
    // Above the table: no name or display; the label is still "%".
    EXPECT_EQ(fx->paramName(10), "");
    EXPECT_EQ(fx->paramDisplay(10), "");
    EXPECT_EQ(fx->paramLabel(12), "%");
    EXPECT_EQ(fx->getParameter(10), 0.0f);
    EXPECT_EQ(fx->getParameter(-1), 0.0f);
}

TEST(DurnaVellHost, DelayAndPolarityDisplays) {
    auto fx = openPlugin(kProduct);
    struct Case {
        int index;
        float value;
        const char* display;
    };
    // The distance of "[D]" from its middle sets the time, |value - 0.5| * 30 ms, so 0.25 gives
    // 7.50 on the left. The middle itself counts as right. Percentages are cut, not rounded (99.9
    // shows as 99), and the polarity switch is already on at exactly 0.5.
    const Case cases[] = {{1, 0.0f, "L 15.00"}, {1, 0.5f, "R 0.00"}, {1, 1.0f, "R 15.00"}, {1, 0.25f, "L 7.50"},
                          {1, 0.75f, "R 7.50"}, {8, 0.5f, "ACT"},    {8, 0.49f, "PASS"},   {0, 0.999f, "99"}};
    for (const Case& c : cases) {
        fx->setParameter(c.index, c.value);
        EXPECT_EQ(fx->paramDisplay(c.index), c.display) << c.index << " at " << c.value;
        EXPECT_EQ(fx->getParameter(c.index), c.value);
    }
}

TEST(DurnaVellHost, ProgramsNamesAndEditsSurviveSwitching) {
    auto fx = openPlugin(kProduct);
    bool answered = false;
    EXPECT_EQ(fx->programNameIndexed(1, &answered), "M->S");
    EXPECT_TRUE(answered);
    EXPECT_EQ(fx->programNameIndexed(9, &answered), "Init");
    EXPECT_TRUE(answered);
    fx->programNameIndexed(10, &answered);
    EXPECT_FALSE(answered);
    fx->programNameIndexed(-1, &answered);
    EXPECT_FALSE(answered);

    fx->setProgram(1);
    EXPECT_EQ(fx->program(), 1);
    EXPECT_FLOAT_EQ(fx->getParameter(1), 0.75f);
    // setParameter edits the current program's own copy: program 0 still holds its 0.4, and coming
    // back to program 1 finds the 0.3.
    fx->setParameter(4, 0.3f);
    fx->setProgram(0);
    EXPECT_FLOAT_EQ(fx->getParameter(4), 0.4f);
    fx->setProgram(1);
    EXPECT_FLOAT_EQ(fx->getParameter(4), 0.3f);
    fx->setProgram(10);  // outside the bank: ignored
    fx->dispatch(effSetProgram, 0, -3);
    EXPECT_EQ(fx->program(), 1);
}

TEST(DurnaVellHost, ProgramNamesAreCutToTwentyThreeCharacters) {
    auto fx = openPlugin(kProduct);
    fx->dispatch(effSetProgramName, 0, 0, const_cast<char*>("A program name that is far too long"));
    EXPECT_EQ(fx->programName(), "A program name that is ");
    char field[40];
    // The filler shows where writing stops: 23 characters, the terminator at index 23, and index
    // 24 still 'x', so a host field of 24 bytes is enough.
    std::memset(field, 'x', sizeof field);
    fx->dispatch(effGetProgramName, 0, 0, field);
    EXPECT_EQ(field[23], '\0');
    EXPECT_EQ(field[24], 'x');
    fx->dispatch(effSetProgramName, 0, 0, const_cast<char*>(""));
    EXPECT_EQ(fx->programName(), "");
    fx->dispatch(effSetProgramName, 0, 0, nullptr);  // ignored
}

// Init has k = 1, so equal channels cancel ahead of the delay lines and only the dry 0.8 is left;
// the output stage, 2 * 1 * 0.5 = 1, keeps it as it is.
TEST(DurnaVellHost, MonoInputComesOutAtPointEight) {
    auto fx = startPlugin(kProduct);
    const std::vector<float> x = noise(4096, 1);
    const StereoBuffer out = fx->render(StereoBuffer(x, x), 512);
    for (size_t i = 0; i < x.size(); ++i) {
        ASSERT_NEAR(out.left[i], 0.8f * x[i], 1e-6f);
        ASSERT_NEAR(out.right[i], 0.8f * x[i], 1e-6f);
    }
}

TEST(DurnaVellHost, AntiPhaseInputComesOutAtOnePointSix) {
    auto fx = startPlugin(kProduct);
    const std::vector<float> x = noise(4096, 2);
    std::vector<float> minus(x.size());
    for (size_t i = 0; i < x.size(); ++i) minus[i] = -x[i];
    const StereoBuffer out = fx->render(StereoBuffer(x, minus), 333);
    for (size_t i = 0; i < x.size(); ++i) {
        ASSERT_NEAR(out.left[i], 1.6f * x[i], 2e-6f);
        ASSERT_NEAR(out.right[i], -1.6f * x[i], 2e-6f);
    }
    // The general law: left = 1.2 L - 0.4 R, right = 1.2 R - 0.4 L.
    auto fx2 = startPlugin(kProduct);
    const StereoBuffer in(noise(2048, 3), noise(2048, 4));
    const StereoBuffer out2 = fx2->render(in, 64);
    // 0.4 * (L - R) from the wet part plus 0.8 * L dry gives 1.2 L - 0.4 R, and the right side
    // mirrors it. Later tests on the Init program rely on this law.
    for (size_t i = 0; i < in.frames(); ++i) {
        ASSERT_NEAR(out2.left[i], 1.2f * in.left[i] - 0.4f * in.right[i], 2e-6f);
        ASSERT_NEAR(out2.right[i], 1.2f * in.right[i] - 0.4f * in.left[i], 2e-6f);
    }
}

// Program 1 holds "[D]" at 0.75, halfway from the middle to full right. At 44.1 kHz the full 15 ms
// is 661 samples, and half of that, 330.5, is cut to 330.
TEST(DurnaVellHost, MidToSideProgramDelaysByThreeHundredThirtySamples) {
    auto fx = startPlugin(kProduct, 44100.0f, 256);
    fx->setProgram(1);
    const std::vector<float> x = noise(3000, 5);
    const StereoBuffer out = fx->render(StereoBuffer(x, x), 256);
    const std::vector<float> late = delayed(x, 330);
    for (size_t i = 0; i < x.size(); ++i) {
        ASSERT_NEAR(out.left[i], x[i] + 0.5f * late[i], 2e-6f) << i;
        ASSERT_NEAR(out.right[i], 0.5f * x[i] + late[i], 2e-6f) << i;
    }
}

TEST(DurnaVellHost, DelayLengthsFollowTheSampleRate) {
    // "[D]" at 0 delays the left channel by the full ring length.
    struct Case {
        float rate;
        size_t length;
    };
    // The full length is 15 ms cut to whole samples: 44100 * 0.015 = 661.5 gives 661.
    const Case cases[] = {{44100.0f, 661}, {48000.0f, 720}, {96000.0f, 1440}};
    for (const Case& c : cases) {
        auto fx = startPlugin(kProduct, c.rate, 512);
        const float values[10] = {0.0f, 0.0f, 1.0f, 0.5f, 0.5f, 0.0f, 1.0f, 0.5f, 0.0f, 0.5f};
        setAll(*fx, values);
        const StereoBuffer in(impulse(4000, 10), impulse(4000, 20));
        const StereoBuffer out = fx->render(in, 512);
        const StereoBuffer expected = reference(in, {0, 1, 0.5f, 0.5f, 0, 1, 0.5f, 0.5f, false}, c.length, 0);
        expectNear(out, expected);
        // The factors on this path are 1, 2 and 0.5, which floats multiply without rounding, so
        // the peak can be compared exactly.
        EXPECT_EQ(out.left[10 + c.length], 0.25f) << c.rate;  // 0.5 wet x 0.5 level
    }
}

TEST(DurnaVellHost, ChainMatchesTheReferenceForSeveralSettings) {
    struct Case {
        float values[10];
        Levels levels;
        size_t delayLeft, delayRight;
    };
    // The sample counts follow from "[D]" and the 661-sample length: 0.2 lies 0.6 of the way to
    // the left, 396.6 cut to 396; 0.9 lies 0.8 of the way to the right, 528.8 cut to 528. The
    // second case sits at the ends of the blends: b = 1 gives the wet signal to the second side
    // only, q = 0 sums both sides, and d = 0 leaves the right output silent.
    const Case cases[] = {
        {{0.3f, 0.2f, 0.7f, 0.35f, 0.9f, 0.25f, 0.4f, 0.6f, 0.0f, 0.8f},
         {0.3f, 0.7f, 0.35f, 0.9f, 0.25f, 0.4f, 0.6f, 0.8f, false},
         396,
         0},
        {{0.0f, 0.9f, 0.0f, 1.0f, 0.5f, 0.5f, 0.0f, 0.0f, 1.0f, 0.5f},
         {0.0f, 0.0f, 1.0f, 0.5f, 0.5f, 0.0f, 0.0f, 0.5f, true},
         0,
         528},
    };
    for (const Case& c : cases) {
        auto fx = startPlugin(kProduct);
        setAll(*fx, c.values);
        const StereoBuffer in(noise(5000, 11), noise(5000, 12));
        expectNear(fx->render(in, 700), reference(in, c.levels, c.delayLeft, c.delayRight), 1e-5f);
    }
}

// Blocks of 1 to 4 frames (taken frame by frame) between longer ones,
// with the delay moved from the right line to the left at a block start:
// the left line's history from before the move is there (both lines keep
// taking samples whichever one is read behind).
TEST(DurnaVellHost, SmallBlocksKeepBothLinesHistoryWhenTheDelayChangesSides) {
    auto fx = startPlugin(kProduct);
    float values[10] = {0.3f, 0.75f, 0.7f, 0.35f, 0.9f, 0.25f, 0.4f, 0.6f, 0.0f, 0.8f};  // [D]: right 330
    setAll(*fx, values);
    const Levels levels = {0.3f, 0.7f, 0.35f, 0.9f, 0.25f, 0.4f, 0.6f, 0.8f, false};
    const StereoBuffer in(noise(3000, 41), noise(3000, 42));
    const size_t moved = 1500;
    // Both references cover the whole input with a fixed delay, so `after` can match from frame
    // 1500 on only if the left line already holds the 330 samples before the move.
    const StereoBuffer before = reference(in, levels, 0, 330);
    const StereoBuffer after = reference(in, levels, 330, 0);
    StereoBuffer out(in.frames());
    const size_t blocks[] = {1, 2, 3, 4, 1, 1, 37, 4, 3, 2, 1};
    for (size_t done = 0, b = 0; done < in.frames(); ++b) {
        if (done == moved) fx->setParameter(1, 0.25f);  // left 330
        // Keeps a block from crossing the move, or `done == moved` might never be true. Here 25
        // rounds of the 59-frame pattern reach 1475, six more blocks reach 1487, and the 37 that
        // comes next is cut to 13 to end on 1500.
        const size_t limit = done < moved ? moved : in.frames();
        const auto n = static_cast<int32_t>(std::min(blocks[b % std::size(blocks)], limit - done));
        fx->processReplacing(&in.left[done], &in.right[done], &out.left[done], &out.right[done], n);
        done += static_cast<size_t>(n);
    }
    for (size_t i = 0; i < in.frames(); ++i) {
        const StereoBuffer& expected = i < moved ? before : after;
        ASSERT_NEAR(out.left[i], expected.left[i], 1e-5f) << "left frame " << i;
        ASSERT_NEAR(out.right[i], expected.right[i], 1e-5f) << "right frame " << i;
    }
}

TEST(DurnaVellHost, PolarityInvertsBothOutputs) {
    auto fx = startPlugin(kProduct);
    fx->setParameter(8, 0.5f);
    const StereoBuffer in(noise(1000, 21), noise(1000, 22));
    const StereoBuffer out = fx->render(in, 128);
    for (size_t i = 0; i < in.frames(); ++i) {
        ASSERT_NEAR(out.left[i], -(1.2f * in.left[i] - 0.4f * in.right[i]), 2e-6f);
        ASSERT_NEAR(out.right[i], -(1.2f * in.right[i] - 0.4f * in.left[i]), 2e-6f);
    }
}

TEST(DurnaVellHost, ZeroDelayIsTransparentWithinTheCall) {
    auto fx = startPlugin(kProduct);
    // Wet only, no cross-feed, "[D]" in the middle: the wet stage gives 2 * 1 * 0.5 = 1 and the
    // output stage the same, so the signal passes through the lines at its own level.
    const float values[10] = {0.0f, 0.5f, 1.0f, 0.5f, 1.0f, 0.0f, 1.0f, 0.5f, 0.0f, 1.0f};
    setAll(*fx, values);
    const StereoBuffer in(noise(64, 31), noise(64, 32));
    for (size_t i = 0; i < in.frames(); ++i) {
        float outL = 0, outR = 0;
        // With one frame per call, a line that read before storing the new sample would give an
        // older one here.
        fx->processReplacing(&in.left[i], &in.right[i], &outL, &outR, 1);
        ASSERT_NEAR(outL, in.left[i], 1e-6f);
        ASSERT_NEAR(outR, in.right[i], 1e-6f);
    }
}

TEST(DurnaVellHost, SuspendClearsTheDelaysAndASampleRateChangeRebuildsThem) {
    auto fx = startPlugin(kProduct);
    fx->setProgram(1);  // right channel delayed by 330
    const std::vector<float> ones(2000, 1.0f);
    fx->render(StereoBuffer(ones, ones), 512);
    fx->suspend();
    fx->resume();
    // A 1.0 left in the right line would come out within these 330 silent frames, the length of
    // its delay, so exact zeros show that the line was cleared.
    StereoBuffer out = fx->render(StereoBuffer(std::vector<float>(330, 0.0f), std::vector<float>(330, 0.0f)), 100);
    for (size_t i = 0; i < out.frames(); ++i) ASSERT_EQ(out.right[i], 0.0f) << i;

    fx->render(StereoBuffer(ones, ones), 512);
    fx->dispatch(effSetSampleRate, 0, 0, nullptr, 48000.0f);  // now 360 samples; history cleared
    EXPECT_EQ(fx->paramDisplay(1), "R 7.50");
    out = fx->render(StereoBuffer(impulse(400), impulse(400)), 64);
    EXPECT_NEAR(out.right[360], 1.0f, 1e-6f);
    // Frame 0 is left out because the right output also carries the undelayed impulse at half
    // level.
    for (size_t i = 1; i < 360; ++i) ASSERT_EQ(out.right[i], 0.0f) << i;
}

TEST(DurnaVellHost, AccumulatingProcessAddsAndReplacingOverwrites) {
    auto fx = startPlugin(kProduct, 44100.0f, 64);
    const StereoBuffer in(noise(300, 41), noise(300, 42));
    // Both outputs start at 1.0: process has to add to it and processReplacing has to wipe it.
    // Checking `rep` against the Init law as well shows that nothing of the 1.0 stayed in it.
    StereoBuffer acc(300, 1.0f);
    StereoBuffer rep(300, 1.0f);
    fx->process(in.left.data(), in.right.data(), acc.left.data(), acc.right.data(), 300);  // more than announced
    auto fx2 = startPlugin(kProduct, 44100.0f, 64);
    fx2->processReplacing(in.left.data(), in.right.data(), rep.left.data(), rep.right.data(), 300);
    for (size_t i = 0; i < 300; ++i) {
        ASSERT_NEAR(acc.left[i], 1.0f + rep.left[i], 1e-6f);
        ASSERT_NEAR(acc.right[i], 1.0f + rep.right[i], 1e-6f);
        ASSERT_NEAR(rep.left[i], 1.2f * in.left[i] - 0.4f * in.right[i], 2e-6f);
    }
}

// Each output needs both inputs, so a frame's two samples must be read before either output is
// written; otherwise the right side would use the new left sample in its -0.4 L term. The copy
// keeps the input for the comparison.
TEST(DurnaVellHost, InPlaceProcessing) {
    auto fx = startPlugin(kProduct);
    StereoBuffer buffer(noise(512, 51), noise(512, 52));
    const StereoBuffer in = buffer;
    fx->processReplacing(buffer.left.data(), buffer.right.data(), buffer.left.data(), buffer.right.data(), 512);
    for (size_t i = 0; i < 512; ++i) {
        ASSERT_NEAR(buffer.left[i], 1.2f * in.left[i] - 0.4f * in.right[i], 2e-6f);
        ASSERT_NEAR(buffer.right[i], 1.2f * in.right[i] - 0.4f * in.left[i], 2e-6f);
    }
}

TEST(DurnaVellHost, HostileValuesKeepOutputsFinite) {
    auto fx = startPlugin(kProduct);
    const float hostile[] = {std::nanf(""), INFINITY, -INFINITY, -5.0f, 7.0f, 1e30f};
    const StereoBuffer in(noise(256, 61), noise(256, 62));
    for (float v : hostile) {
        for (int i = 0; i < 10; ++i) {
            fx->setParameter(i, v);
            // The raw value has to read back even where the engine does not use it. NaN never
            // equals itself, hence the separate branch.
            EXPECT_TRUE(std::isnan(v) ? std::isnan(fx->getParameter(i)) : fx->getParameter(i) == v);
            fx->paramDisplay(i);
        }
        const StereoBuffer hostileOut = fx->render(in, 64);  // no index leaves a ring (ASan)
        if (!std::isfinite(v)) {                             // a non-finite value acts as 0: nothing poisons the output
            EXPECT_TRUE(allFinite(hostileOut.left)) << v;
            EXPECT_TRUE(allFinite(hostileOut.right)) << v;
        }
    }
    // The hostile values were stored in the current program too: set valid ones.
    const float valid[10] = {1.0f, 0.5f, 1.0f, 0.5f, 0.4f, 0.8f, 1.0f, 0.5f, 0.0f, 1.0f};
    setAll(*fx, valid);
    // Clears what the hostile rounds left in the lines, so the last render depends on the valid
    // settings alone.
    fx->suspend();
    fx->resume();
    const StereoBuffer out = fx->render(in, 64);
    EXPECT_TRUE(allFinite(out.left));
    EXPECT_TRUE(allFinite(out.right));
}

// Opcode 43 must re-size the rings like effSetSampleRate: at 96 kHz "[D]" at 0
// delays the left channel by 1440 samples, and absurd rates are not taken.
TEST(DurnaVellHost, BlockSizeAndSampleRateOpcodeRebuildsTheDelays) {
    auto fx = startPlugin(kProduct);
    EXPECT_EQ(fx->dispatch(effSetBlockSizeAndSampleRate, 0, 256, nullptr, 96000.0f), 1);
    // Neither of these rates may replace the 96000 set just before; if one did, the peak below
    // would not sit at 96000 * 0.015 = 1440.
    fx->dispatch(effSetBlockSizeAndSampleRate, 0, 256, nullptr, -44100.0f);
    fx->dispatch(effSetBlockSizeAndSampleRate, 0, 256, nullptr, std::nanf(""));
    const float values[10] = {0.0f, 0.0f, 1.0f, 0.5f, 0.5f, 0.0f, 1.0f, 0.5f, 0.0f, 1.0f};
    setAll(*fx, values);
    const StereoBuffer out = fx->render(StereoBuffer(impulse(2000), impulse(2000)), 256);
    EXPECT_NEAR(out.left[1440], 0.5f, 1e-6f);
    for (size_t i = 0; i < 1440; ++i) ASSERT_EQ(out.left[i], 0.0f) << i;
}
