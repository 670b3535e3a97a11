// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// render never replaces its own input: OUT naming IN's file, by any path or
// through standard input, costs one line and exit 2 and leaves the file as it
// was; a hard link to IN is another name, which the rendering may take. The
// names of standard output itself are standard output.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "exit_codes.h"
#include "plughost_run.h"
#include "wav_stream_header.h"

namespace fs = std::filesystem;

namespace {

TEST(PlughostSameFile, OutputNamingTheInputIsRefusedAndTheInputKept) {
    struct Case {
        const char* in;
        const char* out;  // "@" stands for the folder's absolute path
        bool onStandardInput;
    };
    const Case cases[] = {
        {"x.wav", "x.wav", false},
        {"x.wav", "./x.wav", false},
        {"x.wav", "@/x.wav", false},
        {"@/x.wav", "x.wav", false},
        {"x.wav", "link.wav", false},  // a symlink to the input
        {"link.wav", "x.wav", false},  // the input through a symlink
        {"x.wav", "sub/../x.wav", false},
        {"x.wav", "/proc/self/cwd/x.wav", false},
        {"-", "x.wav", true},
        {"-", "link.wav", true},
    };
    for (const Case& c : cases) {
        ScratchDir dir;
        writeTestWav(dir.file("x.wav"), rampSignal(2000), 44100);
        fs::create_symlink("x.wav", dir.file("link.wav"));
        fs::create_directory(dir.file("sub"));
        const std::string before = fileBytes(dir.file("x.wav"));
        const auto expand = [&](std::string text) {
            if (text[0] == '@') text = dir.path + text.substr(1);
            return text;
        };
        RunSetting setting;
        setting.folder = dir.path;
        if (c.onStandardInput) setting.input = dir.file("x.wav");
        const std::string what = std::string(c.in) + " -> " + c.out;
        const RunResult run = runPlughost(
            {"render", fixturePath("fixture_thru"), expand(c.in), expand(c.out), "--set", "Gain=0.25"}, setting);
        EXPECT_EQ(run.exitCode, exitStatus(ExitCode::InputOutput)) << what << ": " << run.err;
        EXPECT_EQ(lineCount(run.err), 1) << what << ": " << run.err;
        EXPECT_NE(run.err.find("cannot write"), std::string::npos) << what << ": " << run.err;
        EXPECT_EQ(fileBytes(dir.file("x.wav")), before) << what;
        EXPECT_TRUE(fs::is_symlink(dir.file("link.wav"))) << what;
        EXPECT_EQ(dir.entries(), (std::vector<std::string>{"link.wav", "sub", "x.wav"})) << what;
    }
}

TEST(PlughostSameFile, StandardOutputOntoTheInputFileIsRefused) {
    ScratchDir dir;
    writeTestWav(dir.file("x.wav"), rampSignal(2000), 44100);
    const std::string before = fileBytes(dir.file("x.wav"));
    const std::string command = plughostCommand({"render", fixturePath("fixture_thru"), dir.file("x.wav"), "-"}) +
                                " >>" + shellQuoted(dir.file("x.wav")) + " 2>" + shellQuoted(dir.file("err"));
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), exitStatus(ExitCode::InputOutput)) << fileBytes(dir.file("err"));
    EXPECT_EQ(lineCount(fileBytes(dir.file("err"))), 1);
    EXPECT_EQ(fileBytes(dir.file("x.wav")), before);
}

TEST(PlughostSameFile, AHardLinkToTheInputTakesTheRenderingAndTheInputKeepsItsBytes) {
    ScratchDir dir;
    writeTestWav(dir.file("x.wav"), rampSignal(2000), 44100);
    fs::create_hard_link(dir.file("x.wav"), dir.file("twin.wav"));
    const std::string before = fileBytes(dir.file("x.wav"));
    const RunResult run = runPlughost(
        {"render", fixturePath("fixture_thru"), dir.file("x.wav"), dir.file("twin.wav"), "--set", "Gain=0.25"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(fileBytes(dir.file("x.wav")), before);
    EXPECT_EQ(fs::hard_link_count(dir.file("x.wav")), 1u);
    // Gain 0.25 gives half the input.
    const WavData got = readTestWav(dir.file("twin.wav"));
    ASSERT_EQ(got.audio.frames(), 2000u);
    const StereoBuffer input = rampSignal(2000);
    for (size_t i = 0; i < 2000; ++i) ASSERT_EQ(got.audio.left[i], 0.5f * input.left[i]) << i;
}

TEST(PlughostSameFile, TheNamesOfStandardOutputAreStandardOutput) {
    // Through a pipe, where opening the name would fail, and into a file.
    ScratchDir dir;
    writeTestWav(dir.file("in.wav"), rampSignal(1500), 44100);
    fs::create_symlink("/dev/stdout", dir.file("to-stdout"));
    for (bool pipes : {true, false}) {
        for (const std::string& out : std::vector<std::string>{"/dev/stdout", "/dev/fd/1", "/proc/self/fd/1",
                                                               "/dev//stdout", dir.file("to-stdout")}) {
            RunSetting setting;
            setting.pipes = pipes;
            const RunResult run =
                runPlughost({"render", fixturePath("fixture_thru"), dir.file("in.wav"), out}, setting);
            const std::string what = out + (pipes ? " (pipe)" : " (file)");
            ASSERT_EQ(run.exitCode, 0) << what << ": " << run.err;
            EXPECT_EQ(run.err, "") << what;
            ASSERT_EQ(run.out.size(), streamingWavHeader(44100, 2, 32).size() + 1500u * 8u) << what;
            EXPECT_EQ(run.out.compare(0, 4, "RIFF"), 0) << what;
            std::ofstream(dir.file("got.wav"), std::ios::binary) << run.out;
            const WavData got = readTestWav(dir.file("got.wav"));
            ASSERT_EQ(got.audio.frames(), 1500u) << what;
            EXPECT_EQ(got.audio.right[1499], rampSignal(1500).right[1499]) << what;
        }
    }
    EXPECT_TRUE(fs::is_symlink(dir.file("to-stdout")));
}

}  // namespace
