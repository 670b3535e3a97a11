// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// What render takes and what it costs at its limits: --block and --tail are
// plain decimals (no hexadecimal, no octal read into a leading zero); a
// latency longer than the whole rendering cannot be compensated and is
// refused, from a file or a stream; and memory does not grow with the
// input's channels even at the largest block (measured as the process's
// peak resident size, never its time).
#include <gtest/gtest.h>

#include <sndfile.h>

#include <filesystem>
#include <vector>

#include "audio_fixtures.h"
#include "child_process.h"
#include "exit_codes.h"
#include "plughost_run.h"

namespace fs = std::filesystem;

namespace {

TEST(PlughostRenderLimits, BlockAndTailArePlainDecimals) {
    ScratchDir dir;
    writeTestWav(dir.file("in.wav"), rampSignal(100), 8000);
    const std::string plugin = fixturePath("fixture_thru");
    struct Refused {
        const char* option;
        const char* value;
    };
    const Refused refused[] = {{"--block", "0x200"}, {"--block", "0b11"}, {"--block", "1e3"}, {"--block", "12.5"},
                               {"--block", " 512"},  {"--block", "+512"}, {"--tail", "0x10"}, {"--tail", "0x1p3"},
                               {"--tail", "1e1"},    {"--tail", "nan"},   {"--tail", "."},    {"--tail", ""}};
    for (const Refused& r : refused) {
        const std::string what = std::string(r.option) + " '" + r.value + "'";
        const RunResult run =
            runPlughost({"render", plugin, dir.file("in.wav"), dir.file("out.wav"), r.option, r.value});
        EXPECT_EQ(run.exitCode, exitStatus(ExitCode::Usage)) << what << ": " << run.err;
        EXPECT_EQ(lineCount(run.err), 1) << what << ": " << run.err;
        EXPECT_NE(run.err.find(r.option), std::string::npos) << what << ": " << run.err;
        EXPECT_FALSE(fs::exists(dir.file("out.wav"))) << what;
    }
    const RunResult bench = runPlughost({"bench", plugin, "--block", "0x200", "--seconds", "0.1"});
    EXPECT_EQ(bench.exitCode, exitStatus(ExitCode::Usage)) << bench.err;

    struct Accepted {
        std::vector<std::string> options;
        size_t frames;
    };
    // A leading zero is decimal: "08" would be no octal number, "010" octal 8.
    const Accepted accepted[] = {{{"--block", "08"}, 100},
                                 {{"--block", "0512"}, 100},
                                 {{"--tail", "010"}, 100 + 80000},
                                 {{"--tail", "0.5"}, 100 + 4000},
                                 {{"--tail", ".25"}, 100 + 2000}};
    for (const Accepted& a : accepted) {
        std::vector<std::string> args = {"render", plugin, dir.file("in.wav"), dir.file("out.wav")};
        args.insert(args.end(), a.options.begin(), a.options.end());
        const RunResult run = runPlughost(args);
        ASSERT_EQ(run.exitCode, 0) << a.options[0] << " " << a.options[1] << ": " << run.err;
        EXPECT_EQ(openWithLibsndfile(dir.file("out.wav")).frames, int64_t(a.frames)) << a.options[1];
        fs::remove(dir.file("out.wav"));
    }
}

// fixture_stereo reports (and has) a latency of 5 frames.
TEST(PlughostRenderLimits, ALatencyLongerThanTheRenderingIsRefusedWithCompensate) {
    ScratchDir dir;
    const StereoBuffer in = rampSignal(3);
    writeTestWav(dir.file("three.wav"), in, 44100);
    writeTestWav(dir.file("five.wav"), rampSignal(5), 44100);
    const std::string plugin = fixturePath("fixture_stereo");
    for (bool stream : {false, true}) {
        const std::string what = stream ? "from a pipe" : "from a file";
        RunSetting setting;
        setting.pipes = stream;
        setting.input = stream ? dir.file("three.wav") : "";
        const RunResult run = runPlughost(
            {"render", plugin, stream ? "-" : dir.file("three.wav"), dir.file("out.wav"), "--compensate"}, setting);
        EXPECT_EQ(run.exitCode, exitStatus(ExitCode::Usage)) << what << ": " << run.err;
        EXPECT_EQ(lineCount(run.err), 1) << what << ": " << run.err;
        EXPECT_NE(run.err.find("latency (5 frames) is longer than the rendering (3 frames"), std::string::npos)
            << what << ": " << run.err;
        EXPECT_NE(run.err.find("--tail"), std::string::npos) << what << ": " << run.err;
        EXPECT_FALSE(fs::exists(dir.file("out.wav"))) << what;
    }
    // As long as the rendering, or lengthened by --tail: the input, aligned.
    struct Case {
        const char* in;
        std::vector<std::string> options;
        size_t frames;
    };
    const Case cases[] = {{"five.wav", {}, 5}, {"three.wav", {"--tail", "0.0001"}, 3 + 4}};
    for (const Case& c : cases) {
        std::vector<std::string> args = {"render", plugin, dir.file(c.in), dir.file("out.wav"), "--compensate"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        const RunResult run = runPlughost(args);
        ASSERT_EQ(run.exitCode, 0) << c.in << ": " << run.err;
        const WavData out = readTestWav(dir.file("out.wav"));
        ASSERT_EQ(out.audio.frames(), c.frames) << c.in;
        for (size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(out.audio.left[i], in.left[i]) << c.in << " frame " << i;
            EXPECT_EQ(out.audio.right[i], in.right[i]) << c.in << " frame " << i;
        }
    }
}

// Writes `frames` frames of 16-bit silence but for a ramp on channel 1.
void writeManyChannels(const std::string& path, int channels, size_t frames) {
    SF_INFO info{};
    info.samplerate = 44100;
    info.channels = channels;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    ASSERT_NE(file, nullptr) << sf_strerror(nullptr);
    std::vector<short> samples(frames * static_cast<size_t>(channels), 0);
    for (size_t i = 0; i < frames; ++i) samples[i * static_cast<size_t>(channels)] = static_cast<short>(i);
    ASSERT_EQ(sf_writef_short(file, samples.data(), static_cast<sf_count_t>(frames)), sf_count_t(frames));
    sf_close(file);
}

TEST(PlughostRenderLimits, ManyChannelsAtTheLargestBlockCostNoMoreThanTwo) {
    ScratchDir dir;
    writeManyChannels(dir.file("stereo.wav"), 2, 1000);
    writeManyChannels(dir.file("wide.wav"), 1024, 1000);  // 2 MB
    const auto peak = [&](const std::string& in) {
        RunningPlughost run(
            {"render", fixturePath("fixture_thru"), dir.file(in), dir.file("out.wav"), "--block", "1048576"});
        EXPECT_EQ(run.wait(), 0) << in << ": " << run.err();
        return run.peakResidentKiB();
    };
    const long stereoKiB = peak("stereo.wav");
    EXPECT_EQ(openWithLibsndfile(dir.file("out.wav")).frames, 1000);
    const long wideKiB = peak("wide.wav");
    EXPECT_EQ(openWithLibsndfile(dir.file("out.wav")).frames, 1000);
    // What the reader holds of a 1024-channel file at a time (256 KiB), and
    // slack; reading a whole block of it at once would be 4 GiB.
    EXPECT_LT(wideKiB, stereoKiB + 4 * 1024) << "stereo: " << stereoKiB << " KiB";
}

}  // namespace
