// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// render PLUGIN+PLUGIN+...: the plug-ins in order, options sent by an N:
// prefix, latencies summed; info shows each link's latency and the sum.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "plughost_run.h"
#include "plugin_under_test.h"

namespace {

// Runs plughost's render and info on chains of plug-ins and checks the rendered audio, the printed
// text and the exit code. A typical test writes a WAV into a new ScratchDir, runs the command,
// reads the result back and hands it to expectDelayed, which compares it frame by frame with a
// delayed and scaled input. That input is usually noise(): its fixed seed makes runs repeat, and
// its irregular samples make a wrong delay show up as a mismatch. Mistakes are checked the other
// way round, by the message and by a folder left as it was.
StereoBuffer noise(size_t frames) {
    StereoBuffer s(frames);
    uint32_t state = 12345;
    for (size_t i = 0; i < frames; ++i) {
        state = state * 1664525u + 1013904223u;
        // The upper 24 bits times 2^-24 give 0 up to just under 1, so samples lie in -0.5..0.5: 0
        // becomes -0.5 and 8388608 becomes 0. These multiples of 2^-24 fit a float exactly, so the
        // cast rounds nothing.
        s.left[i] = static_cast<float>((state >> 8) * (1.0 / 16777216.0) - 0.5);
        // A second step gives the right channel samples of its own, and the halving sets its level
        // apart, so swapped or copied channels fail the comparison.
        state = state * 1664525u + 1013904223u;
        s.right[i] = static_cast<float>((state >> 8) * (1.0 / 16777216.0) - 0.5) * 0.5f;
    }
    return s;
}

// out[n] = gain x in[n - delay] (0 before), to within `tolerance`.
void expectDelayed(const StereoBuffer& out, const StereoBuffer& in, size_t length, size_t delay, double gain,
                   double tolerance, const std::string& what) {
    // A failed ASSERT here leaves this helper only; the calling test goes on. The length check
    // comes first because the loop below indexes `out` up to `length`.
    ASSERT_EQ(out.frames(), length) << what;
    for (size_t n = 0; n < length; ++n) {
        // n >= delay has to come first: the sizes are unsigned, so n - delay would wrap for
        // smaller n. With a delay of 126, frames 0 to 125 expect silence and frame 126 expects
        // input frame 0.
        const bool inside = n >= delay && n - delay < in.frames();
        const double l = inside ? gain * in.left[n - delay] : 0.0, r = inside ? gain * in.right[n - delay] : 0.0;
        ASSERT_NEAR(out.left[n], l, tolerance) << what << " left frame " << n;
        ASSERT_NEAR(out.right[n], r, tolerance) << what << " right frame " << n;
    }
}

// The output must equal the delayed input exactly (tolerance 0), since a pure delay has nothing to
// round.
TEST(PlughostChain, TwoPindrelsDelayByTheSumOfTheirDelays) {
    // Delay=0.5 is 63 frames; a Pindrel's delay is no reported latency.
    struct Case {
        std::vector<std::string> options;
        // Frames by which the output lags, added over both links: 63 + 63 = 126.
        size_t delay;
    };
    // An option without a prefix goes to the first link, so the two 63-frame cases delay in
    // different links and must sound the same. --compensate takes off reported latency only, which
    // is why its case stays at 126.
    const Case cases[] = {
        {{"--set", "Delay=0.5", "--set", "2:Delay=0.5"}, 126},
        {{"--set", "1:Delay=0.5", "--set", "2:Delay=0.5", "--compensate"}, 126},
        {{"--set", "Delay=0.5"}, 63},
        {{"--set", "2:Delay=0.5"}, 63},
        {{}, 0},
    };
    const StereoBuffer in = noise(2000);
    const std::string pindrel = pluginPath("Pindrel");
    for (const Case& c : cases) {
        ScratchDir dir;
        writeTestWav(dir.file("in.wav"), in, 44100);
        std::vector<std::string> args = {"render", pindrel + "+" + pindrel, dir.file("in.wav"), dir.file("out.wav")};
        args.insert(args.end(), c.options.begin(), c.options.end());
        const RunResult run = runPlughost(args);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        expectDelayed(readTestWav(dir.file("out.wav")).audio, in, in.frames(), c.delay, 1.0, 0.0,
                      "delay " + std::to_string(c.delay));
    }
}

// fixture_stereo: latency 5, output 2 x Gain x input; fixture_thru: latency 0.
TEST(PlughostChain, FixtureChainMultipliesGainsAndSumsLatencies) {
    const std::string a = fixturePath("fixture_stereo"), b = fixturePath("fixture_thru");
    // The same library is loaded twice, so the cases also show that two links of one file keep
    // separate parameters.
    const std::string chain = a + "+" + a + "+" + b;
    struct Case {
        const char* what;
        std::vector<std::string> options;
        // Lag left in the written file: 5 + 5 + 0 = 10, or 0 once --compensate has dropped it.
        size_t delay;
        double gain;
    };
    // The expected gain is the product of the links' 2 x Gain. With the second link at 0.75 that
    // is 1 x 1.5 x 1 = 1.5. In the last case program 2 silences the second link and Gain=0.5
    // brings it back to x1, so --set has to win over --program; the first link's program leaves
    // 0.5.
    const Case cases[] = {
        {"defaults", {}, 10, 1.0},
        {"--set to the second", {"--set", "2:Gain=0.75"}, 10, 1.5},
        {"--set without prefix to the first", {"--set", "Gain=0.25", "--set", "3:Gain=1"}, 10, 0.5 * 2.0},
        {"--program to the third, --compensate drops 5 + 5", {"--program", "3:Half", "--compensate"}, 0, 0.5},
        {"--program by number to two links", {"--program", "1", "--program", "2:2", "--set", "2:Gain=0.5"}, 10, 0.5},
    };
    const StereoBuffer in = noise(1000);
    for (const Case& c : cases) {
        ScratchDir dir;
        writeTestWav(dir.file("in.wav"), in, 44100);
        std::vector<std::string> args = {"render", chain, dir.file("in.wav"), dir.file("out.wav")};
        args.insert(args.end(), c.options.begin(), c.options.end());
        const RunResult run = runPlughost(args);
        ASSERT_EQ(run.exitCode, 0) << c.what << ": " << run.err;
        // The output keeps the input's length even when compensated, so its last 10 frames must
        // still hold the input's end. The 1e-6 leaves room for float rounding in the gains.
        expectDelayed(readTestWav(dir.file("out.wav")).audio, in, in.frames(), c.delay, c.gain, 1e-6, c.what);
    }
    // --cc goes to the link its prefix names: the second link's Gain to 1 (x2) from its frame 400 on (the
    // fixture applies its gain as it outputs; the third link adds no delay).
    ScratchDir dir;
    writeTestWav(dir.file("in.wav"), in, 44100);
    // The fields are link 2, channel 1, controller 7, value 127, at frame 400, which is the start
    // of the fifth block of 100.
    const RunResult run = runPlughost(
        {"render", chain, dir.file("in.wav"), dir.file("out.wav"), "--block", "100", "--cc", "2:1:7:127@400"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const StereoBuffer out = readTestWav(dir.file("out.wav")).audio;
    // Starts at 10 because earlier frames come before the delayed input, and n - 10 would wrap.
    // Output frame 400 is input frame 390, already doubled.
    for (size_t n = 10; n < in.frames(); ++n) {
        const double gain = n < 400 ? 1.0 : 2.0;
        ASSERT_NEAR(out.left[n], gain * in.left[n - 10], 1e-6) << "frame " << n;
    }

    const RunResult info = runPlughost({"info", chain});
    ASSERT_EQ(info.exitCode, 0) << info.err;
    EXPECT_NE(info.out.find("== plug-in 3 of 3 =="), std::string::npos) << info.out;
    // Matched as one piece, so the three links must follow each other directly and end in their
    // sum.
    EXPECT_NE(info.out.find("  1  5 samples  " + a + "\n  2  5 samples  " + a + "\n  3  0 samples  " + b +
                            "\n  sum 10 samples\n"),
              std::string::npos)
        << info.out;
    // --preset to the second: a program of fixture_thru's own values (Gain 0.125, so x0.25), the ID shared by all
    // fixture variants; info shows the second link's Gain from it.
    std::vector<uint8_t> preset = {'C', 'c', 'n', 'K', 0,   0, 0, 68, 'F', 'x', 'C', 'k', 0, 0,  0,
                                   1,   'F', 'i', 'x', 't', 0, 0, 0,  1,   0,   0,   0,   5, 'Q'};
    // Zeros pad the part before the values to 56 bytes; five 4-byte floats then bring the file to
    // 76.
    preset.resize(56, 0);
    for (float v : {0.125f, 0.0f, 0.0f, 0.0f, 0.0f}) {
        uint32_t bits;
        std::memcpy(&bits, &v, 4);
        // Writes the most significant byte first whatever the machine's own order: 0.125f has the
        // bits 0x3E000000 and goes out as 3E 00 00 00.
        for (int shift = 24; shift >= 0; shift -= 8) preset.push_back(static_cast<uint8_t>(bits >> shift));
    }
    {
        // The block closes the stream, so the preset is completely on disk before plughost opens
        // it.
        std::ofstream file(dir.file("q.fxp"), std::ios::binary);
        file.write(reinterpret_cast<const char*>(preset.data()), static_cast<std::streamsize>(preset.size()));
    }
    const RunResult withPreset = runPlughost(
        {"render", chain, dir.file("in.wav"), dir.file("preset.wav"), "--preset", "2:" + dir.file("q.fxp")});
    ASSERT_EQ(withPreset.exitCode, 0) << withPreset.err;
    expectDelayed(readTestWav(dir.file("preset.wav")).audio, in, in.frames(), 10, 0.25, 1e-6, "--preset 2:");
    const RunResult infoPreset = runPlughost({"info", chain, "--preset", "2:" + dir.file("q.fxp")});
    ASSERT_EQ(infoPreset.exitCode, 0) << infoPreset.err;
    const size_t second = infoPreset.out.find("== plug-in 2 of 3 ==");
    ASSERT_NE(second, std::string::npos);
    EXPECT_NE(infoPreset.out.find("Gain                     0.250", second), std::string::npos) << infoPreset.out;
    // The first match in the whole text must be the one found from the second heading on; a 0.250
    // in the first link's listing would come earlier.
    EXPECT_EQ(infoPreset.out.find("Gain                     0.250"),
              infoPreset.out.find("Gain                     0.250", second))
        << "only the second link took it";

    const RunResult json = runPlughost({"info", chain, "--json"});
    ASSERT_EQ(json.exitCode, 0) << json.err;
    // The closing brace at the start of the next line ties the 10 to the end of the outer object,
    // apart from a single link's 5.
    EXPECT_NE(json.out.find("\"latency\": 10\n}"), std::string::npos) << json.out;
}

// A plug-in of another maker in a chain: ZamComp (threshold at the top, so
// it leaves a quiet sine alone) then a Pindrel at 63 frames gives ZamComp's
// own rendering 63 frames later.
TEST(PlughostChain, ChainWithAForeignPlugin) {
    const std::string zam = "/usr/lib/vst/ZamComp-vst.so";
    ASSERT_TRUE(std::filesystem::exists(zam)) << zam << " missing: install zam-plugins";
    StereoBuffer in(8000);
    for (size_t i = 0; i < in.frames(); ++i)
        in.left[i] = in.right[i] = static_cast<float>(0.1 * std::sin(2 * M_PI * 440.0 * i / 44100.0));
    ScratchDir dir;
    writeTestWav(dir.file("in.wav"), in, 44100);
    const RunResult alone = runPlughost(
        {"render", zam, dir.file("in.wav"), dir.file("alone.wav"), "--set", "Threshold=1", "--set", "Makeup=0.3"});
    ASSERT_EQ(alone.exitCode, 0) << alone.err;
    // The second link is given by name and the first by path, so both forms must work in one
    // chain.
    const RunResult chained = runPlughost({"render", zam + "+pindrel", dir.file("in.wav"), dir.file("chain.wav"),
                                           "--set", "Threshold=1", "--set", "1:Makeup=0.3", "--set", "2:Delay=0.5"});
    ASSERT_EQ(chained.exitCode, 0) << chained.err;
    const StereoBuffer a = readTestWav(dir.file("alone.wav")).audio, c = readTestWav(dir.file("chain.wav")).audio;
    // ZamComp's own rendering stands in for the input here, so whatever it does to the sine
    // cancels out and only the 63 frames remain.
    expectDelayed(c, a, a.frames(), 63, 1.0, 0.0, "ZamComp then Pindrel");
    double energy = 0;
    // Two silent files would also match. An unchanged 0.1 sine sums to about 8000 x 0.005 = 40,
    // far above the limit of 1.
    for (float v : a.left) energy += double(v) * v;
    EXPECT_GT(energy, 1.0) << "ZamComp's output is not silence";
}

TEST(PlughostChain, MistakesCostOneLine) {
    const std::string a = fixturePath("fixture_thru");
    struct Case {
        const char* what;
        std::string chain;
        std::vector<std::string> options;
        int exitCode;
        const char* message;
    };
    // A single plug-in counts as a chain of 1, so the prefix rules hold there too: 2:1:7:0 has
    // four fields, and the first names a link that does not exist.
    const Case cases[] = {
        {"a prefix beyond the chain", a + "+" + a, {"--set", "3:Gain=1"}, 1, "plug-in 3 of a chain of 2"},
        {"prefix 0", a + "+" + a, {"--program", "0:1"}, 1, "plug-in 0 of a chain of 2"},
        {"--cc prefix beyond the chain", a, {"--cc", "2:1:7:0"}, 1, "plug-in 2 of a chain of 1"},
        {"an empty link", a + "++" + a, {}, 1, "empty link"},
        {"two programs for one link", a + "+" + a, {"--program", "2:1", "--program", "2:0"}, 1, "given twice"},
        {"an unknown link", a + "+NoSuchPlugin", {}, 3, "NoSuchPlugin"},
    };
    for (const Case& c : cases) {
        ScratchDir dir;
        writeTestWav(dir.file("in.wav"), noise(100), 44100);
        std::vector<std::string> args = {"render", c.chain, dir.file("in.wav"), dir.file("out.wav")};
        args.insert(args.end(), c.options.begin(), c.options.end());
        const RunResult run = runPlughost(args);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.what << ": " << run.err;
        EXPECT_EQ(lineCount(run.err), 1) << c.what << ": " << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << c.what << ": " << run.err;
        // Only the input may remain: a run that fails leaves neither an output nor a temporary
        // file.
        EXPECT_EQ(dir.entries(), std::vector<std::string>{"in.wav"}) << c.what;
    }
}

}  // namespace
