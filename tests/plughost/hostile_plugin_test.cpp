// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// A plug-in that aborts, crashes, calls exit, leaves functions out or writes
// texts past any buffer size of the interface costs one line naming it and
// the step, and the plug-in exit code; plughost itself never crashes. What a
// plug-in prints never reaches plughost's standard output. The fixture turns
// hostile through FIXTURE_HOSTILE (see fixture_plugin.cpp).
#include <gtest/gtest.h>

#include <fstream>

#include "exit_codes.h"
#include "plughost_run.h"
#include "wav_stream_header.h"

namespace {

struct HostileCase {
    const char* mode;
    const char* command;  // "info" or "render"
    const char* says;
};

TEST(PlughostHostilePlugin, EachMisbehaviourGivesOneLineNamingThePluginAndStep) {
    const std::string plugin = fixturePath("fixture_stereo");
    const HostileCase cases[] = {
        {"abort-in-main", "render", "crashed (SIGABRT, aborted) while calling its entry point"},
        {"crash-in-open", "info", "crashed (SIGSEGV, invalid memory access) while opening it"},
        {"crash-in-process", "render", "crashed (SIGSEGV, invalid memory access) while processing audio"},
        {"crash-in-display", "info", "crashed (SIGSEGV, invalid memory access) while reading its texts"},
        {"null-dispatcher", "info", "the effect descriptor has no dispatcher function"},
        {"null-processing", "render", "the effect descriptor has no process function"},
        {"null-getParameter", "info", "the effect descriptor has no getParameter function"},
        {"null-setParameter", "render", "the effect descriptor has no setParameter function"},
        {"huge-counts", "info", "implausible counts of 2147483647 parameters and 3 programs"},
        // exit() would otherwise pass for success with the output cut short.
        {"exit-in-process", "render", "ended the process (it called exit) while processing audio"},
        {"exit-in-open", "info", "ended the process (it called exit) while opening it"},
        {"exit-in-open", "render", "ended the process (it called exit) while opening it"},
    };
    for (const HostileCase& c : cases) {
        ScratchDir dir;
        writeTestWav(dir.file("in.wav"), StereoBuffer(3000, 0.25f), 44100);
        std::vector<std::string> args = {c.command, plugin};
        if (std::string(c.command) == "render") args.insert(args.end(), {dir.file("in.wav"), dir.file("out.wav")});
        const RunResult run = runPlughost(args, {{std::string("FIXTURE_HOSTILE=") + c.mode}, "", ""});
        EXPECT_EQ(run.exitCode, exitStatus(ExitCode::PluginFailed)) << c.mode << ": " << run.err;
        EXPECT_EQ(lineCount(run.err), 1) << c.mode << ": " << run.err;
        EXPECT_EQ(run.err.rfind("plughost: ", 0), 0u) << c.mode << ": " << run.err;
        EXPECT_NE(run.err.find(plugin), std::string::npos) << c.mode << ": " << run.err;
        EXPECT_NE(run.err.find(c.says), std::string::npos) << c.mode << ": " << run.err;
        // A crash mid-render leaves neither the output nor its temporary file.
        EXPECT_EQ(dir.entries(), std::vector<std::string>{"in.wav"}) << c.mode;
    }
}

TEST(PlughostHostilePlugin, AnExitMidStreamIsAFailureNotACutShortSuccess) {
    ScratchDir dir;
    writeTestWav(dir.file("in.wav"), StereoBuffer(3000, 0.25f), 44100);
    for (bool pipes : {false, true}) {
        RunSetting setting{{"FIXTURE_HOSTILE=exit-in-process"}, "", ""};
        setting.pipes = pipes;
        const RunResult run = runPlughost({"render", fixturePath("fixture_thru"), dir.file("in.wav"), "-"}, setting);
        EXPECT_EQ(run.exitCode, exitStatus(ExitCode::PluginFailed)) << run.err;
        EXPECT_EQ(lineCount(run.err), 1) << run.err;
        EXPECT_NE(run.err.find("while processing audio"), std::string::npos) << run.err;
    }
}

TEST(PlughostHostilePlugin, WhatAPluginPrintsGoesToStandardErrorNeverIntoOurOutput) {
    // The fixture prints through stdio (left in its buffer) and through
    // descriptor 1, in its entry, effOpen, its displays and every block.
    const std::string plugin = fixturePath("fixture_thru");
    const size_t frames = 3000;  // six blocks
    ScratchDir dir;
    writeTestWav(dir.file("in.wav"), StereoBuffer(frames, 0.25f), 44100);
    for (bool pipes : {false, true}) {
        const std::string what = pipes ? "pipe" : "file";
        RunSetting setting{{"FIXTURE_HOSTILE=prints"}, "", ""};
        setting.pipes = pipes;
        const RunResult render = runPlughost({"render", plugin, dir.file("in.wav"), "-"}, setting);
        ASSERT_EQ(render.exitCode, 0) << what << ": " << render.err;
        ASSERT_EQ(render.out.size(), streamingWavHeader(44100, 2, 32).size() + frames * 8u) << what;
        std::ofstream(dir.file("got.wav"), std::ios::binary) << render.out;
        const WavData got = readTestWav(dir.file("got.wav"));
        ASSERT_EQ(got.audio.frames(), frames) << what;
        EXPECT_EQ(got.audio.left[frames - 1], 0.25f) << what;
        for (const char* noise : {"fixture noise (stdio) in processing", "fixture noise (fd 1) in processing",
                                  "fixture noise (fd 1) in the entry point"})
            EXPECT_NE(render.err.find(noise), std::string::npos) << what << ": " << noise;

        const RunResult info = runPlughost({"info", plugin, "--json"}, setting);
        ASSERT_EQ(info.exitCode, 0) << what << ": " << info.err;
        EXPECT_EQ(info.out.find("noise"), std::string::npos) << what << ": " << info.out;
        EXPECT_EQ(info.out.rfind("{\n", 0), 0u) << what;
        EXPECT_EQ(info.out.substr(info.out.size() - 2), "}\n") << what;
        for (const char* noise : {"fixture noise (stdio) in effGetParamDisplay", "fixture noise (fd 1) in effOpen"})
            EXPECT_NE(info.err.find(noise), std::string::npos) << what << ": " << noise;
    }
}

TEST(PlughostHostilePlugin, TextsPastEveryInterfaceLimitAreCutNotOverrun) {
    // Every text the fixture gives is 4000 'A's; plughost shows 1024 of them.
    const RunResult run =
        runPlughost({"info", fixturePath("fixture_stereo")}, {{"FIXTURE_HOSTILE=long-texts"}, "", ""});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::string cut(1024, 'A');
    for (const char* field : {"effect name:  ", "vendor:       ", "product:      "})
        EXPECT_NE(run.out.find(field + cut + "\n"), std::string::npos) << field;
    EXPECT_EQ(run.out.find(cut + "A"), std::string::npos);
    EXPECT_NE(run.out.find("parameters (5)"), std::string::npos);
}

TEST(PlughostHostilePlugin, AMissingAccumulatingCallIsFineWhereTheReplacingOneServes) {
    ScratchDir dir;
    writeTestWav(dir.file("in.wav"), StereoBuffer(300, 0.25f), 44100);
    const RunResult run = runPlughost({"render", fixturePath("fixture_thru"), dir.file("in.wav"), dir.file("out.wav")},
                                      {{"FIXTURE_HOSTILE=null-process"}, "", ""});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_FLOAT_EQ(readTestWav(dir.file("out.wav")).audio.left[299], 0.25f);
}

}  // namespace
