// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// render through the fixture plug-ins, whose output is known in closed form:
// output = 2 x Gain x input delayed by the latency (see fixture_plugin.cpp).
#include <gtest/gtest.h>

#include <sndfile.h>

#include <cmath>
#include <functional>

#include "plughost_run.h"
#include "plugin_under_test.h"
#include "signals.h"

namespace {

constexpr int kRate = 44100;
constexpr int kLatency = 5;  // fixture_stereo

StereoBuffer testSignal(size_t frames) {
    StereoBuffer s(frames);
    for (size_t i = 0; i < frames; ++i) {
        s.left[i] = static_cast<float>(0.5 * std::sin(0.01 * i));
        s.right[i] = static_cast<float>(0.25 * std::cos(0.037 * i) - 0.1);
    }
    return s;
}

// gainAt(n) is the fixture's gain at output frame n; delay and length as rendered.
StereoBuffer expected(const StereoBuffer& in, size_t length, size_t delay,
                      const std::function<double(size_t)>& gainAt) {
    StereoBuffer out(length);
    for (size_t n = 0; n < length; ++n) {
        const bool inside = n >= delay && n - delay < in.frames();
        out.left[n] = inside ? static_cast<float>(gainAt(n) * in.left[n - delay]) : 0.0f;
        out.right[n] = inside ? static_cast<float>(gainAt(n) * in.right[n - delay]) : 0.0f;
    }
    return out;
}

void expectSignal(const StereoBuffer& actual, const StereoBuffer& wanted, double tolerance, const std::string& what) {
    ASSERT_EQ(actual.frames(), wanted.frames()) << what;
    for (size_t i = 0; i < wanted.frames(); ++i) {
        ASSERT_NEAR(actual.left[i], wanted.left[i], tolerance) << what << " left frame " << i;
        ASSERT_NEAR(actual.right[i], wanted.right[i], tolerance) << what << " right frame " << i;
    }
}

TEST(PlughostRender, OptionsShapeTheOutputAsTheFixtureSays) {
    const size_t frames = 1500;
    const StereoBuffer in = testSignal(frames);
    struct Case {
        const char* what;
        std::vector<std::string> options;
        size_t length, delay;
        std::function<double(size_t)> gain;
    };
    const Case cases[] = {
        {"defaults (program 0, unity)", {}, frames, kLatency, [](size_t) { return 1.0; }},
        {"--set by name", {"--set", "gain=0.75"}, frames, kLatency, [](size_t) { return 1.5; }},
        {"--set by index", {"--set", "0=0.1"}, frames, kLatency, [](size_t) { return 2.0 * 0.1f; }},
        {"--program 1", {"--program", "1"}, frames, kLatency, [](size_t) { return 0.5; }},
        {"--set after --program",
         {"--program", "2", "--set", "Gain=0.25"},
         frames,
         kLatency,
         [](size_t) { return 0.5; }},
        {"--compensate", {"--compensate"}, frames, 0, [](size_t) { return 1.0; }},
        {"--tail", {"--tail", "0.01"}, frames + 441, kLatency, [](size_t) { return 1.0; }},
        {"--tail with --compensate", {"--tail", "0.001", "--compensate"}, frames + 44, 0, [](size_t) { return 1.0; }},
        // Control 7 sets Gain to value/127 from its frame on; blocks of 64 put
        // frame 300 at offset 44 of the fifth block.
        {"--cc within a block",
         {"--block", "64", "--cc", "1:7:127@300"},
         frames,
         kLatency,
         [](size_t n) { return n < 300 ? 1.0 : 2.0; }},
        {"--cc on other channels and frames",
         {"--block", "100", "--cc", "16:7:0@1000", "--cc", "5:7:127@200"},
         frames,
         kLatency,
         [](size_t n) { return n < 200    ? 1.0
                               : n < 1000 ? 2.0
                                          : 0.0; }},
        {"--cc of another controller", {"--cc", "1:8:0@10"}, frames, kLatency, [](size_t) { return 1.0; }},
        {"odd block size", {"--block", "7", "--set", "Gain=1"}, frames, kLatency, [](size_t) { return 2.0; }},
    };
    for (const Case& c : cases) {
        ScratchDir dir;
        writeTestWav(dir.file("in.wav"), in, kRate);
        std::vector<std::string> args = {"render", fixturePath("fixture_stereo"), dir.file("in.wav"),
                                         dir.file("out.wav")};
        args.insert(args.end(), c.options.begin(), c.options.end());
        const RunResult run = runPlughost(args);
        ASSERT_EQ(run.exitCode, 0) << c.what << ": " << run.err;
        EXPECT_TRUE(run.err.empty()) << c.what << ": " << run.err;
        const WavData out = readTestWav(dir.file("out.wav"));
        EXPECT_EQ(out.sampleRate, kRate) << c.what;
        EXPECT_EQ(out.channels, 2) << c.what;
        EXPECT_EQ(out.format, SF_FORMAT_WAVEX | SF_FORMAT_FLOAT) << c.what;
        expectSignal(out.audio, expected(in, c.length, c.delay, c.gain), 1e-6, c.what);
        EXPECT_EQ(dir.entries(), (std::vector<std::string>{"in.wav", "out.wav"})) << c.what;
    }
}

TEST(PlughostRender, IntegerFormatsQuantiseAndClipAtFullScale) {
    struct Case {
        const char* format;
        int subtype;
        double step;
    };
    const Case cases[] = {{"pcm16", SF_FORMAT_PCM_16, 1.0 / 32768}, {"pcm24", SF_FORMAT_PCM_24, 1.0 / 8388608}};
    StereoBuffer in = testSignal(600);
    in.left[100] = 0.9f;  // x2 gain: 1.8, beyond full scale
    for (const Case& c : cases) {
        ScratchDir dir;
        writeTestWav(dir.file("in.wav"), in, 48000);
        const RunResult run = runPlughost({"render", fixturePath("fixture_thru"), dir.file("in.wav"),
                                           dir.file("out.wav"), "--format", c.format, "--set", "Gain=1"});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        const WavData out = readTestWav(dir.file("out.wav"));
        EXPECT_EQ(out.format, SF_FORMAT_WAV | c.subtype) << c.format;
        EXPECT_EQ(out.sampleRate, 48000);
        for (size_t i = 0; i < in.frames(); ++i) {
            const double wanted = std::min(2.0 * in.left[i], 1.0 - c.step);
            ASSERT_NEAR(out.audio.left[i], wanted, c.step) << c.format << " frame " << i;
            ASSERT_NEAR(out.audio.right[i], 2.0 * in.right[i], c.step) << c.format << " frame " << i;
        }
    }
}

TEST(PlughostRender, MonoFileFeedsBothInputs) {
    ScratchDir dir;
    const StereoBuffer in = testSignal(800);
    writeTestWav(dir.file("mono.wav"), in, 22050, 1);
    const RunResult run =
        runPlughost({"render", fixturePath("fixture_thru"), dir.file("mono.wav"), dir.file("out.wav")});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const WavData out = readTestWav(dir.file("out.wav"));
    EXPECT_EQ(out.channels, 2);
    EXPECT_EQ(out.sampleRate, 22050);
    StereoBuffer both(in.left, in.left);
    expectSignal(out.audio, both, 1e-7, "mono");
}

TEST(PlughostRender, OtherChannelCountsAreAdaptedAndNamed) {
    const StereoBuffer in = testSignal(700);
    struct Case {
        const char* fixture;
        std::vector<const char*> notes;
        std::function<float(size_t)> left, right;
    };
    const Case cases[] = {
        // 4 inputs (3 and 4 silent, else output 0 would jump by 1000 x them), 1 output to both sides;
        // this one only processes accumulating.
        {"fixture_quad",
         {"4 inputs: inputs 3 and up get silence", "1 output: it feeds both sides"},
         [&](size_t i) { return in.left[i]; },
         [&](size_t i) { return in.left[i]; }},
        // 1 input gets (L+R)/2; output o is (o+1) x it; the third output is ignored.
        {"fixture_mono",
         {"1 input: it gets the mid signal", "3 outputs: outputs 3 and up are ignored"},
         [&](size_t i) { return 0.5f * (in.left[i] + in.right[i]); },
         [&](size_t i) { return 2.0f * (0.5f * (in.left[i] + in.right[i])); }},
        // A bundle of 98 outputs: the first two are the stereo pair.
        {"fixture_bundle",
         {"98 outputs: outputs 3 and up are ignored"},
         [&](size_t i) { return in.left[i]; },
         [&](size_t i) { return in.right[i]; }},
    };
    for (const Case& c : cases) {
        ScratchDir dir;
        writeTestWav(dir.file("in.wav"), in, kRate);
        const RunResult run = runPlughost({"render", fixturePath(c.fixture), dir.file("in.wav"), dir.file("out.wav")});
        ASSERT_EQ(run.exitCode, 0) << c.fixture << ": " << run.err;
        for (const char* note : c.notes)
            EXPECT_NE(run.err.find(note), std::string::npos) << c.fixture << ": " << run.err;
        const WavData out = readTestWav(dir.file("out.wav"));
        for (size_t i = 0; i < in.frames(); ++i) {
            ASSERT_NEAR(out.audio.left[i], c.left(i), 1e-6) << c.fixture << " frame " << i;
            ASSERT_NEAR(out.audio.right[i], c.right(i), 1e-6) << c.fixture << " frame " << i;
        }
    }
}

TEST(PlughostRender, ProgressBarOnlyOnATerminalAndOnlyForLongFiles) {
    ScratchDir dir;
    writeTestWav(dir.file("long.wav"), StereoBuffer(6 * 8000, 0.1f), 8000);
    writeTestWav(dir.file("short.wav"), StereoBuffer(2 * 8000, 0.1f), 8000);
    const std::string plugin = fixturePath("fixture_thru");

    const RunResult piped = runPlughost({"render", plugin, dir.file("long.wav"), dir.file("a.wav")});
    EXPECT_EQ(piped.exitCode, 0);
    EXPECT_TRUE(piped.err.empty()) << piped.err;

    const RunResult terminal = runPlughostOnTerminal({"render", plugin, dir.file("long.wav"), dir.file("b.wav")});
    EXPECT_EQ(terminal.exitCode, 0) << terminal.out;
    EXPECT_NE(terminal.out.find("100%"), std::string::npos) << terminal.out;

    const RunResult brief = runPlughostOnTerminal({"render", plugin, dir.file("short.wav"), dir.file("c.wav")});
    EXPECT_EQ(brief.exitCode, 0) << brief.out;
    EXPECT_EQ(brief.out.find('%'), std::string::npos) << brief.out;

    // A stream's length is not known: the seconds rendered are counted instead.
    const RunResult stream = runPlughostOnTerminal({"render", plugin, "-", dir.file("d.wav")}, dir.file("long.wav"));
    EXPECT_EQ(stream.exitCode, 0) << stream.out;
    EXPECT_NE(stream.out.find("rendering: 5 s of audio"), std::string::npos) << stream.out;
    EXPECT_EQ(readTestWav(dir.file("d.wav")).audio.frames(), 6u * 8000u);
}

TEST(PlughostRender, OurPluginRendersAsWhenDrivenDirectly) {
    // DurnaVell's "M->S" program through plughost equals the same program
    // driven through our host library with the same block size.
    const StereoBuffer in = testSignal(3000);
    ScratchDir dir;
    writeTestWav(dir.file("in.wav"), in, kRate);
    const RunResult run = runPlughost({"render", "durnavell", dir.file("in.wav"), dir.file("out.wav"), "--program", "1",
                                       "--set", "Wet=0.3", "--block", "256"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    auto direct = startPlugin("DurnaVell", kRate, 256);
    direct->setProgram(1);
    direct->setParameter(4, 0.3f);
    const StereoBuffer wanted = direct->render(in, 256);
    expectSignal(readTestWav(dir.file("out.wav")).audio, wanted, 0.0, "DurnaVell M->S");
    EXPECT_GT(peak(wanted.left), 0.01f);
}

}  // namespace

// Kelbrin reports its seven frames of look-ahead: a compensated render of
// its factory program (threshold 0 dB, so no gain below full scale) lines
// up with the input exactly; an uncompensated one is the input seven frames
// late.
TEST(PlughostRender, KelbrinsLookAheadIsReportedAndCompensated) {
    const StereoBuffer in = testSignal(3000);
    for (bool compensate : {true, false}) {
        ScratchDir dir;
        writeTestWav(dir.file("in.wav"), in, kRate);
        std::vector<std::string> args = {"render", pluginPath("Kelbrin"), dir.file("in.wav"), dir.file("out.wav")};
        if (compensate) args.push_back("--compensate");
        const RunResult run = runPlughost(args);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        const WavData out = readTestWav(dir.file("out.wav"));
        expectSignal(out.audio, expected(in, in.frames(), compensate ? 0 : 7, [](size_t) { return 1.0; }), 0.0,
                     compensate ? "compensated" : "as rendered");
    }
}
