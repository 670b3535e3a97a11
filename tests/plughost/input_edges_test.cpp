// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// The edges of render's input and output: an input without frames gives a
// valid empty file of every type, a WAV or AIFF file that ends before the
// length its header gives is refused with both counts, and FLAC comes
// through a pipe (a temporary file in between, removed at once).
#include <gtest/gtest.h>

#include <sndfile.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "audio_fixtures.h"
#include "exit_codes.h"
#include "plughost_run.h"

namespace fs = std::filesystem;

namespace {

TEST(PlughostInputEdges, AnInputWithoutFramesGivesAValidEmptyFileOfEveryType) {
    struct Case {
        const char* type;
        bool stream;
    };
    const Case cases[] = {{"wav", false}, {"aiff", false}, {"flac", false}, {"ogg", false},
                          {"wav", true},  {"flac", true},  {"ogg", true}};
    ScratchDir dir;
    writeTestWav(dir.file("empty.wav"), StereoBuffer(0), 48000);
    for (const Case& c : cases) {
        for (bool pipes : {false, true}) {
            if (pipes && !c.stream) continue;
            const std::string what = std::string(c.type) + (c.stream ? (pipes ? " to a pipe" : " to stdout") : "");
            const std::string out = dir.file(std::string("out.") + c.type);
            RunSetting setting;
            setting.pipes = pipes;
            const RunResult run = runPlughost({"render", fixturePath("fixture_thru"), dir.file("empty.wav"),
                                               c.stream ? "-" : out, "--format", c.type},
                                              setting);
            ASSERT_EQ(run.exitCode, 0) << what << ": " << run.err;
            if (c.stream) writeFileBytes(out, run.out);
            EXPECT_GT(fs::file_size(out), 0u) << what;
            const Opened opened = openWithLibsndfile(out);
            ASSERT_TRUE(opened.ok) << what << ": " << sf_strerror(nullptr);
            EXPECT_EQ(opened.rate, 48000) << what;
            EXPECT_EQ(opened.channels, 2) << what;
            EXPECT_EQ(opened.frames, 0) << what;
            // plughost reads its own empty output back, too.
            const RunResult again = runPlughost({"render", fixturePath("fixture_thru"), out, dir.file("again.wav")});
            EXPECT_EQ(again.exitCode, 0) << what << ": " << again.err;
            fs::remove(out);
        }
    }
}

TEST(PlughostInputEdges, AFileThatEndsBeforeItsHeaderSaysIsRefusedWithBothCounts) {
    struct Case {
        const char* name;
        int format;
        const char* dataChunk;  // where the samples start: after this chunk's head
        size_t extraHead;       // bytes between the chunk's head and the samples
        size_t frameBytes;
    };
    const Case cases[] = {
        {"float.wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT, "data", 0, 8},
        {"pcm16.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, "data", 0, 4},
        {"pcm24.aiff", SF_FORMAT_AIFF | SF_FORMAT_PCM_24, "SSND", 8, 6},
        {"float.aiff", SF_FORMAT_AIFF | SF_FORMAT_FLOAT, "SSND", 8, 8},
    };
    for (const Case& c : cases) {
        for (bool onStandardInput : {false, true}) {
            ScratchDir dir;
            writeWithLibsndfile(dir.file("whole"), c.format, 3000);
            const std::string whole = fileBytes(dir.file("whole"));
            const size_t samples = whole.find(c.dataChunk) + 8 + c.extraHead;
            // Cut mid-frame, 1234.5 frames in.
            const size_t cut = samples + 1234 * c.frameBytes + c.frameBytes / 2;
            writeFileBytes(dir.file(c.name), whole.substr(0, cut));
            fs::remove(dir.file("whole"));
            RunSetting setting;
            if (onStandardInput) setting.input = dir.file(c.name);
            const std::string what = std::string(c.name) + (onStandardInput ? " on stdin" : "");
            const RunResult run = runPlughost(
                {"render", fixturePath("fixture_thru"), onStandardInput ? "-" : dir.file(c.name), dir.file("out.wav")},
                setting);
            EXPECT_EQ(run.exitCode, exitStatus(ExitCode::InputOutput)) << what << ": " << run.err;
            EXPECT_EQ(lineCount(run.err), 1) << what << ": " << run.err;
            EXPECT_NE(run.err.find("the file ends early (1234 of the 3000 frames its header claims)"),
                      std::string::npos)
                << what << ": " << run.err;
            EXPECT_EQ(dir.entries(), std::vector<std::string>{c.name}) << what;
        }
    }
}

TEST(PlughostInputEdges, AStreamedWavKeptInAFileIsReadToItsEnd) {
    // A stream's header says "until the end" (0xFFFFFFFF bytes): not a claim.
    ScratchDir dir;
    writeTestWav(dir.file("in.wav"), rampSignal(2500), 44100);
    const RunResult streamed = runPlughost({"render", fixturePath("fixture_thru"), dir.file("in.wav"), "-"});
    ASSERT_EQ(streamed.exitCode, 0) << streamed.err;
    writeFileBytes(dir.file("streamed.wav"), streamed.out);
    const RunResult run =
        runPlughost({"render", fixturePath("fixture_thru"), dir.file("streamed.wav"), dir.file("out.wav")});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(readTestWav(dir.file("out.wav")).audio.frames(), 2500u);
}

TEST(PlughostInputEdges, FlacComesThroughAPipe) {
    ScratchDir dir;
    fs::create_directory(dir.file("tmp"));
    writeTestWav(dir.file("in.wav"), rampSignal(30000), 44100);
    writeTestWav(dir.file("empty.wav"), StereoBuffer(0), 44100);
    for (const char* input : {"in.wav", "empty.wav"}) {
        const RunResult flac =
            runPlughost({"render", fixturePath("fixture_thru"), dir.file(input), dir.file("in.flac")});
        ASSERT_EQ(flac.exitCode, 0) << flac.err;
        RunSetting setting;
        setting.pipes = true;
        setting.input = dir.file("in.flac");
        setting.environment = {"TMPDIR=" + dir.file("tmp")};
        const RunResult run = runPlughost({"render", fixturePath("fixture_thru"), "-", dir.file("out.wav")}, setting);
        ASSERT_EQ(run.exitCode, 0) << input << ": " << run.err;
        const WavData got = readTestWav(dir.file("out.wav"));
        const StereoBuffer wanted = rampSignal(std::string(input) == "in.wav" ? 30000 : 0);
        ASSERT_EQ(got.audio.frames(), wanted.frames()) << input;
        for (size_t i = 0; i < wanted.frames(); ++i) {
            ASSERT_NEAR(got.audio.left[i], wanted.left[i], 1.0 / (1 << 23)) << i;
            ASSERT_NEAR(got.audio.right[i], wanted.right[i], 1.0 / (1 << 23)) << i;
        }
        EXPECT_TRUE(fs::is_empty(dir.file("tmp"))) << input << ": the temporary copy stayed";
    }
    // Less than the FLAC mark, then the end: an error, not a wait.
    writeFileBytes(dir.file("short"), "fL");
    RunSetting setting;
    setting.pipes = true;
    setting.input = dir.file("short");
    const RunResult run = runPlughost({"render", fixturePath("fixture_thru"), "-", dir.file("out2.wav")}, setting);
    EXPECT_EQ(run.exitCode, exitStatus(ExitCode::InputOutput)) << run.err;
    EXPECT_EQ(lineCount(run.err), 1) << run.err;
}

}  // namespace
