// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// Pindrel driven through its descriptor, as a host drives it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>

#include "host_callback.h"
#include "plugin_under_test.h"
#include "signals.h"

namespace {

// Runs a two-channel delay effect through the calls a host makes and compares the audio sample by
// sample. The delay in frames is the whole part of parameter 0 times 127, held to 0..127, and it
// is set by the host value, by MIDI controller 94 or by a program change. Tests make such a
// change, then either read the delay back with measuredDelay or compare a rendered signal through
// expectDelayedBy. Delayed frames live in the instance between process calls until suspend()
// clears them, so tests take a new instance wherever old frames would disturb the result.
const char* const kProduct = "Pindrel";

// A host value that lands in the middle of D frames' range, so the whole
// part of value x 127 is D however the float rounds.
float valueFor(int d) { return static_cast<float>((d + 0.5) / 127.0); }

// Whole part of the controller value x 0.007874016, rounded to a float as
// the host value, then x 127 in double precision.
float controllerReference(int c) { return static_cast<float>(c * 0.007874016); }
// The product must stay in double. Controller 64 is stored as a float near 0.50393701, and times
// 127 that is 63.9999998, so the delay is 63 frames. A float product would round to 64.0 and give
// one frame too many.
int framesReference(float v) { return static_cast<int>(std::trunc(static_cast<double>(v) * 127.0)); }

enum class Mode { Replacing, Accumulating };

// Renders `in` in blocks; accumulating mode adds onto outputs holding `base`.
StereoBuffer renderBlocks(PluginInstance& fx, const StereoBuffer& in, int32_t block, Mode mode, float base = 0.0f) {
    // With the default base of 0, adding onto the output gives the same samples as replacing it,
    // so one expectation serves both modes.
    StereoBuffer out(in.frames(), base);
    for (size_t done = 0; done < in.frames(); done += static_cast<size_t>(block)) {
        // The last block may be shorter: 700 frames in blocks of 37 end with 34.
        const int32_t frames = static_cast<int32_t>(std::min(static_cast<size_t>(block), in.frames() - done));
        if (mode == Mode::Replacing)
            fx.processReplacing(&in.left[done], &in.right[done], &out.left[done], &out.right[done], frames);
        else
            fx.process(&in.left[done], &in.right[done], &out.left[done], &out.right[done], frames);
    }
    return out;
}

// The first d frames of each channel are exactly 0.0, then the input
// shifted by exactly d frames (samples move with no arithmetic at all).
void expectDelayedBy(const StereoBuffer& out, const StereoBuffer& in, size_t d, const std::string& what = "") {
    ASSERT_EQ(out.frames(), in.frames());
    for (size_t k = 0; k < in.frames(); ++k) {
        // The test k < d has to come first, because k - d is unsigned and would wrap to a huge
        // index.
        const float left = k < d ? 0.0f : in.left[k - d];
        const float right = k < d ? 0.0f : in.right[k - d];
        ASSERT_EQ(out.left[k], left) << what << " left frame " << k << " delay " << d;
        ASSERT_EQ(out.right[k], right) << what << " right frame " << k << " delay " << d;
    }
}

// The delay in frames the instance uses now, measured with an impulse after
// clearing the line (suspend).
int measuredDelay(PluginInstance& fx) {
    // The frames held in the line are lost here, while the parameter keeps its value. A test about
    // what a change leaves in the line must therefore compare rendered audio instead of calling
    // this.
    fx.suspend();
    fx.resume();
    const StereoBuffer out = fx.render(StereoBuffer(impulse(200), impulse(200, 0, -1.0f)), 64);
    for (size_t k = 0; k < out.frames(); ++k) {
        // The impulse enters at frame 0, so the first non-zero left frame is the delay. The right
        // channel must carry its -1 at the same frame, otherwise the result is -2; if no impulse
        // arrives in 200 frames it is -1. Neither can be mistaken for a delay of 0 to 127.
        if (out.left[k] != 0.0f) return out.right[k] == -1.0f ? static_cast<int>(k) : -2;
    }
    return -1;
}

std::vector<float> ramp(size_t frames, float first) {
    std::vector<float> x(frames);
    for (size_t i = 0; i < frames; ++i) x[i] = first + static_cast<float>(i);
    return x;
}

}  // namespace

TEST(PindrelHost, TextsOfTheParameterAndTheTenPrograms) {
    auto fx = openPlugin(kProduct);
    EXPECT_EQ(fx->paramName(0), "Delay");
    EXPECT_EQ(fx->paramLabel(0), "samples");
    EXPECT_EQ(fx->paramDisplay(0), "0");
    EXPECT_EQ(fx->getParameter(0), 0.0f);
    EXPECT_EQ(fx->program(), 0);
    EXPECT_EQ(fx->programName(), "Init");
    for (int p = 0; p < 10; ++p) {
        bool answered = false;
        EXPECT_EQ(fx->programNameIndexed(p, &answered), "Init") << p;
        EXPECT_TRUE(answered) << p;
    }
    // Outside the bank: answers 0 and writes nothing.
    const int32_t outside[] = {10, -1, 1000};
    for (int32_t index : outside) {
        char field[32];
        // Filled with a letter so that any write shows, even an empty text, whose terminating zero
        // would replace the first x.
        std::memset(field, 'x', sizeof field);
        EXPECT_EQ(fx->dispatch(effGetProgramNameIndexed, index, 0, field), 0) << index;
        EXPECT_EQ(field[0], 'x') << index;
    }
}

TEST(PindrelHost, IndicesOtherThanZeroTouchNothing) {
    auto fx = startPlugin(kProduct);
    // A delay other than the default 0, so that a stray write through a wrong index would be
    // noticed in the checks at the end.
    fx->setParameter(0, valueFor(20));
    const int32_t others[] = {1, -1, 2, 1000, std::numeric_limits<int32_t>::min()};
    for (int32_t index : others) {
        fx->setParameter(index, 0.9f);
        EXPECT_EQ(fx->getParameter(index), 0.0f) << index;
        const int32_t opcodes[] = {effGetParamName, effGetParamLabel, effGetParamDisplay};
        for (int32_t opcode : opcodes) {
            char field[32];
            std::memset(field, 'x', sizeof field);
            fx->dispatch(opcode, index, 0, field);
            EXPECT_EQ(field[0], 'x') << "opcode " << opcode << " index " << index;
        }
    }
    EXPECT_EQ(fx->getParameter(0), valueFor(20));
    EXPECT_EQ(measuredDelay(*fx), 20);
}

TEST(PindrelHost, HostValuesGiveWholeFramesLimitedToTheLine) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        float value;
        int frames;
        const char* display;
    };
    // The fraction is cut off, not rounded: 0.999 x 127 = 126.87 gives 126, and 0.25 x 127 = 31.75
    // gives 31. The first step from 0 to 1 frame lies between 0.0078 (0.991) and 0.0079 (1.003).
    const Case cases[] = {
        {0.5f, 63, "63"},
        {1.0f, 127, "127"},
        {0.0f, 0, "0"},
        {0.25f, 31, "31"},
        {0.999f, 126, "126"},
        {0.0078f, 0, "0"},
        {0.0079f, 1, "1"},
        // Outside 0..1: stored as received, the delay used stays on the line.
        {-0.5f, 0, "0"},
        {2.0f, 127, "127"},
        {1e30f, 127, "127"},
        {-1e30f, 0, "0"},
        {inf, 127, "127"},
        {-inf, 0, "0"},
        {nan, 0, "0"},
    };
    for (const Case& c : cases) {
        auto fx = startPlugin(kProduct);
        fx->setParameter(0, c.value);
        const float stored = fx->getParameter(0);
        // NaN never compares equal to itself, so it needs its own test. The other values must read
        // back unchanged, even 2.0, which is used as 127 frames.
        EXPECT_TRUE(std::isnan(c.value) ? std::isnan(stored) : stored == c.value) << c.value;
        EXPECT_EQ(fx->paramDisplay(0), c.display) << c.value;
        const StereoBuffer in(noise(400, 1), noise(400, 2));
        expectDelayedBy(fx->render(in, 64), in, static_cast<size_t>(c.frames), std::to_string(c.value));
    }
}

TEST(PindrelHost, FirstDFramesAreSilentThenTheInputShiftedAcrossBlocks) {
    const int delays[] = {0, 1, 63, 127};
    const int32_t blocks[] = {50, 37, 1, 512};
    const Mode modes[] = {Mode::Replacing, Mode::Accumulating};
    for (int d : delays) {
        for (int32_t block : blocks) {
            for (Mode mode : modes) {
                const std::string what = "D " + std::to_string(d) + " block " + std::to_string(block) +
                                         (mode == Mode::Replacing ? " replacing" : " accumulating");
                // A fresh instance straight from main: no rate, block size or resume.
                auto fx = openPlugin(kProduct);
                fx->setParameter(0, valueFor(d));
                const StereoBuffer in(noise(700, 3), noise(700, 4));
                expectDelayedBy(renderBlocks(*fx, in, block, mode), in, static_cast<size_t>(d), what + " new");

                // Fill the line, then suspend: the same again.
                renderBlocks(*fx, StereoBuffer(333, 0.75f), block, mode);
                // Without clearing, the 0.75 left in the line would come out in the first d frames
                // of the next render, where zeros are expected.
                fx->suspend();
                fx->resume();
                const StereoBuffer next(noise(700, 5), noise(700, 6));
                expectDelayedBy(renderBlocks(*fx, next, block, mode), next, static_cast<size_t>(d),
                                what + " suspended");
            }
        }
    }
}

TEST(PindrelHost, ControlChange94SetsTheDelayOnAnyChannel) {
    auto fx = startPlugin(kProduct);
    // The high half of the status byte, 0xB, marks a control change and the low half is the
    // channel. The value 64 becomes 0.503937, just under the 64 / 127 needed for 64 frames, hence
    // 63.
    EXPECT_EQ(fx->sendMidi({{0xB4, 94, 64}}), 1);
    EXPECT_EQ(fx->getParameter(0), 64 * 0.007874016f);
    EXPECT_LT(fx->getParameter(0), 0.504f);
    EXPECT_EQ(fx->paramDisplay(0), "63");
    EXPECT_EQ(measuredDelay(*fx), 63);

    // Every controller value on every channel: the value and delay the
    // scaling gives (64 -> 63, 127 -> 127, 1 -> 0 among them).
    for (int c = 0; c < 128; ++c) {
        // The channel moves on with the value, so each of the 16 channels receives eight of the
        // 128 values.
        const uint8_t status = static_cast<uint8_t>(0xB0 | (c % 16));
        EXPECT_EQ(fx->sendMidi({{status, 94, static_cast<uint8_t>(c)}}), 1);
        const float expected = controllerReference(c);
        EXPECT_EQ(fx->getParameter(0), expected) << c;
        EXPECT_EQ(fx->paramDisplay(0), std::to_string(framesReference(expected))) << c;
    }
    EXPECT_EQ(framesReference(controllerReference(127)), 127);
    EXPECT_EQ(framesReference(controllerReference(1)), 0);
    // The loop above compares the stored value and the text; these four also measure the audio.
    // The expected delays are 0, 1, 100 and 127 frames: values 1 and 2 fall just short of a whole
    // frame after rounding to float, while 100 lands just above one.
    const int sampled[] = {1, 2, 100, 127};
    for (int c : sampled) {
        fx->sendMidi({{0xBF, 94, static_cast<uint8_t>(c)}});
        EXPECT_EQ(measuredDelay(*fx), framesReference(controllerReference(c))) << c;
    }
}

TEST(PindrelHost, OtherEventsAreIgnoredAndTheLastControlChangeWins) {
    auto fx = startPlugin(kProduct);
    fx->setParameter(0, valueFor(10));
    // Controller 93, then messages carrying 94 in their first data byte that are not control changes.
    EXPECT_EQ(
        fx->sendMidi(
            {{0xB4, 93, 100}, {0x94, 94, 100}, {0x84, 94, 100}, {0xA4, 94, 100}, {0xE4, 94, 100}, {0xD4, 94, 100}}),
        1);
    EXPECT_EQ(fx->getParameter(0), valueFor(10));
    EXPECT_EQ(measuredDelay(*fx), 10);

    // The data bytes are read as 7-bit values; the last match sets the delay.
    fx->sendMidi({{0xB0, 94, 10}, {0xB9, 94 | 0x80, 127}, {0xB2, 93, 0}, {0xB3, 94, 64 | 0x80}});
    // The events act in order. The first sets 10; the second has its top bits masked off, so it is
    // controller 94 with value 127; the third is controller 93 and is skipped; the last carries 64
    // | 0x80, which masks to 64 and wins.
    EXPECT_EQ(fx->getParameter(0), controllerReference(64));
    EXPECT_EQ(measuredDelay(*fx), 63);

    EXPECT_EQ(fx->dispatch(effProcessEvents, 0, 0, nullptr), 1);  // no list: nothing to do
    EXPECT_EQ(fx->sendMidi({}), 1);
    EXPECT_EQ(measuredDelay(*fx), 63);
}

TEST(PindrelHost, AControlChangeIsStoredInTheCurrentProgram) {
    auto fx = startPlugin(kProduct);
    // The message arrives while program 4 is selected, so program 0 must still hold 0 afterwards,
    // and coming back to program 4 must restore both the value and the delay in use.
    fx->setProgram(4);
    fx->sendMidi({{0xB0, 94, 100}});
    fx->setProgram(0);
    EXPECT_EQ(fx->getParameter(0), 0.0f);
    EXPECT_EQ(measuredDelay(*fx), 0);
    fx->setProgram(4);
    EXPECT_EQ(fx->getParameter(0), controllerReference(100));
    EXPECT_EQ(measuredDelay(*fx), framesReference(controllerReference(100)));
}

TEST(PindrelHost, ResumeAsksTheHostForMidi) {
    auto fx = openPlugin(kProduct);
    // Drops the calls recorded while the plugin was opened, so the count covers just the two
    // resumes below.
    HostCallback::instance().clear();
    fx->resume();
    fx->suspend();
    fx->resume();
    int asked = 0;
    for (const HostCall& call : HostCallback::instance().callsWithOpcode(audioMasterWantMidi)) {
        // The recorder is shared, so calls made by other effect instances are left out of the
        // count.
        if (call.effect != fx->effect()) continue;
        EXPECT_EQ(call.value, 1);
        ++asked;
    }
    EXPECT_EQ(asked, 2);  // once per resume, none on suspend
}

TEST(PindrelHost, AccumulatingAddsAndReplacingOverwrites) {
    struct Case {
        int delay;
        int32_t frames;
    };
    const Case cases[] = {{0, 300}, {5, 300}, {127, 3000}};  // more frames than the announced block of 64
    for (const Case& c : cases) {
        const size_t n = static_cast<size_t>(c.frames);
        const StereoBuffer constant(n, 0.25f);
        const StereoBuffer varied(noise(n, 7), noise(n, 8));
        for (const StereoBuffer* in : {&constant, &varied}) {
            // Two instances are needed because process calls also feed the line: sending the input
            // through one instance twice would delay the second pass from the first pass's frames.
            auto acc = startPlugin(kProduct, 44100.0f, 64);
            auto rep = startPlugin(kProduct, 44100.0f, 64);
            acc->setParameter(0, valueFor(c.delay));
            rep->setParameter(0, valueFor(c.delay));
            StereoBuffer added(n, 1.0f);
            // Starts at 1.0 like the other buffer, so any trace of the old contents left by
            // replacing would show.
            StereoBuffer replaced(n, 1.0f);
            acc->process(in->left.data(), in->right.data(), added.left.data(), added.right.data(), c.frames);
            rep->processReplacing(in->left.data(), in->right.data(), replaced.left.data(), replaced.right.data(),
                                  c.frames);
            for (size_t k = 0; k < n; ++k) {
                const size_t d = static_cast<size_t>(c.delay);
                const float left = k < d ? 0.0f : in->left[k - d];
                const float right = k < d ? 0.0f : in->right[k - d];
                ASSERT_EQ(replaced.left[k], left) << k;
                ASSERT_EQ(replaced.right[k], right) << k;
                // The expected sum is a single float addition, the same one the effect makes, so
                // exact equality holds even for noise.
                ASSERT_EQ(added.left[k], 1.0f + left) << k;
                ASSERT_EQ(added.right[k], 1.0f + right) << k;
            }
            if (in == &constant && c.delay == 0) {
                EXPECT_EQ(added.left[0], 1.25f);
                EXPECT_EQ(replaced.right[n - 1], 0.25f);
            }
        }
    }
}

TEST(PindrelHost, OnlySuspendClearsTheLine) {
    // Frames 0..299 hold 1..300 (left) and -1..-300 (right); after the
    // change a 10-frame delay must read 291..300 back, unless cleared.
    struct Case {
        const char* name;
        std::function<void(PluginInstance&)> change;
        bool cleared;
    };
    const Case cases[] = {
        {"resume", [](PluginInstance& fx) { fx.resume(); }, false},
        {"program", [](PluginInstance& fx) { fx.setProgram(2); }, false},
        {"parameter", [](PluginInstance& fx) { fx.setParameter(0, 0.9f); }, false},
        {"controller",
         [](PluginInstance& fx) {
             fx.sendMidi({{0xB0, 94, 120}});
         },
         false},
        {"rate 96000", [](PluginInstance& fx) { fx.dispatch(effSetSampleRate, 0, 0, nullptr, 96000.0f); }, false},
        {"rate 8000", [](PluginInstance& fx) { fx.dispatch(effSetSampleRate, 0, 0, nullptr, 8000.0f); }, false},
        {"block size", [](PluginInstance& fx) { fx.dispatch(effSetBlockSize, 0, 17); }, false},
        {"suspend", [](PluginInstance& fx) { fx.suspend(); }, true},
    };
    for (const Case& c : cases) {
        auto fx = startPlugin(kProduct, 44100.0f, 64);
        std::vector<float> negative = ramp(300, 1.0f);
        for (float& v : negative) v = -v;
        fx->render(StereoBuffer(ramp(300, 1.0f), negative), 64);
        c.change(*fx);
        // Set after the change under test, so every row is read at 10 frames whatever delay the
        // change chose; 0.9, for instance, would give 114. The frames must still be in the line
        // for this to find them.
        fx->setParameter(0, valueFor(10));
        const StereoBuffer out = fx->render(StereoBuffer(40, 0.0f), 64);
        for (size_t k = 0; k < out.frames(); ++k) {
            // The first frame after the change is number 300, and 10 frames back is frame 290,
            // which holds 291. From k = 10 on the silent input itself comes out, so zeros are
            // expected even when nothing was cleared.
            const float expected = k < 10 && !c.cleared ? static_cast<float>(291 + k) : 0.0f;
            ASSERT_EQ(out.left[k], expected) << c.name << " frame " << k;
            ASSERT_EQ(out.right[k], -expected) << c.name << " frame " << k;
        }
    }
}

TEST(PindrelHost, SampleRateChangesLeaveTheDelayInFrames) {
    const float rates[] = {8000.0f,
                           44100.0f,
                           96000.0f,
                           384000.0f,
                           0.0f,
                           -48000.0f,
                           std::numeric_limits<float>::quiet_NaN(),
                           std::numeric_limits<float>::infinity(),
                           1e9f};
    for (float rate : rates) {
        auto fx = startPlugin(kProduct);
        // 0.5 gives 63 frames at any rate, since the delay is counted in frames and not in time.
        // Zero, negative and non-finite rates must not disturb it either.
        fx->setParameter(0, 0.5f);
        fx->dispatch(effSetSampleRate, 0, 0, nullptr, rate);
        EXPECT_EQ(fx->paramDisplay(0), "63") << rate;
        EXPECT_EQ(fx->getParameter(0), 0.5f) << rate;
        EXPECT_EQ(measuredDelay(*fx), 63) << rate;
    }
}

TEST(PindrelHost, InPlaceProcessing) {
    const int delays[] = {0, 5, 127};
    const Mode modes[] = {Mode::Replacing, Mode::Accumulating};
    for (int d : delays) {
        for (Mode mode : modes) {
            auto fx = startPlugin(kProduct, 44100.0f, 100);
            fx->setParameter(0, valueFor(d));
            const StereoBuffer in(noise(1000, 9), noise(1000, 10));
            StereoBuffer buffer = in;
            for (size_t done = 0; done < buffer.frames(); done += 100) {
                float* l = &buffer.left[done];
                float* r = &buffer.right[done];
                if (mode == Mode::Replacing)
                    fx->processReplacing(l, r, l, r, 100);
                else
                    fx->process(l, r, l, r, 100);
            }
            const size_t n = static_cast<size_t>(d);
            for (size_t k = 0; k < in.frames(); ++k) {
                const float left = k < n ? 0.0f : in.left[k - n];
                const float right = k < n ? 0.0f : in.right[k - n];
                // In place, the output buffer already holds the input, so accumulating gives the
                // input plus the delayed signal. The factor 0 removes that share for replacing.
                // With delay 0, accumulating therefore gives exactly twice the input.
                const float base = mode == Mode::Replacing ? 0.0f : 1.0f;
                ASSERT_EQ(buffer.left[k], base * in.left[k] + left) << d << " frame " << k;
                ASSERT_EQ(buffer.right[k], base * in.right[k] + right) << d << " frame " << k;
            }
        }
    }
}

TEST(PindrelHost, EmptyAndNegativeFrameCountsProcessNothing) {
    auto fx = startPlugin(kProduct);
    fx->setParameter(0, valueFor(3));
    const StereoBuffer in(noise(200, 11), noise(200, 12));
    StereoBuffer out(200);
    const int32_t counts[] = {0, -1, -7, std::numeric_limits<int32_t>::min()};
    for (size_t done = 0; done < 200; done += 20) {
        // Calls with no frames in between: outputs untouched, write point kept.
        float untouched[4] = {9.0f, 9.0f, 9.0f, 9.0f};
        for (int32_t count : counts) {
            // The output pointers lead to single floats, so a loop that ran on a negative count,
            // or took it as a large unsigned one, would overwrite the 9.0 values checked below.
            fx->processReplacing(&in.left[done], &in.right[done], &untouched[0], &untouched[1], count);
            fx->process(&in.left[done], &in.right[done], &untouched[2], &untouched[3], count);
        }
        for (float v : untouched) ASSERT_EQ(v, 9.0f) << done;
        fx->processReplacing(&in.left[done], &in.right[done], &out.left[done], &out.right[done], 20);
    }
    // The empty calls sit between all the 20-frame blocks. Had one of them moved the write point,
    // the later frames would no longer come out exactly 3 frames late.
    expectDelayedBy(out, in, 3);
}

TEST(PindrelHost, ProgramsKeepTheirOwnDelayAndName) {
    auto fx = startPlugin(kProduct);
    fx->setProgram(1);
    fx->setParameter(0, 0.5f);
    // The name goes to the current program, number 1, so program 0 must still read Init below.
    fx->dispatch(effSetProgramName, 0, 0, const_cast<char*>("Sixty-three frames, no more"));
    fx->setProgram(0);
    EXPECT_EQ(fx->getParameter(0), 0.0f);
    EXPECT_EQ(measuredDelay(*fx), 0);
    EXPECT_EQ(fx->programName(), "Init");
    // Read by index while program 0 is selected, so the name is found without switching. The blank
    // after "no" is character 23 and is kept.
    EXPECT_EQ(fx->programNameIndexed(1), "Sixty-three frames, no ");  // cut to 23 characters
    fx->setProgram(1);
    EXPECT_EQ(fx->getParameter(0), 0.5f);
    EXPECT_EQ(fx->paramDisplay(0), "63");
    EXPECT_EQ(measuredDelay(*fx), 63);
}
