// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// Every file plughost writes (audio, presets, plots) follows one set of rules:
// a symlink is followed to its target and stays a symlink, a FIFO is written
// in place and stays a FIFO, and a file whose permission bits forbid writing
// is left alone, even for root.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

#include "exit_codes.h"
#include "plughost_run.h"

namespace fs = std::filesystem;

namespace {

struct Writer {
    const char* what;
    const char* name;  // the file it writes in the folder
    std::function<std::vector<std::string>(const ScratchDir&)> args;
    const char* magic;  // how its bytes start
};

std::vector<Writer> writers() {
    const std::string plugin = fixturePath("fixture_thru");
    return {
        {"render", "out.wav",
         [=](const ScratchDir& dir) {
             return std::vector<std::string>{"render", plugin, dir.file("in.wav"), dir.file("out.wav")};
         },
         "RIFF"},
        {"preset .fxp", "p.fxp",
         [=](const ScratchDir& dir) {
             return std::vector<std::string>{"preset", plugin, dir.file("p.fxp")};
         },
         "CcnK"},
        {"preset .fxb", "p.fxb",
         [=](const ScratchDir& dir) {
             return std::vector<std::string>{"preset", plugin, dir.file("p.fxb")};
         },
         "CcnK"},
        {"plot", "tarvel-responses.png",
         [=](const ScratchDir& dir) {
             return std::vector<std::string>{"plot", dir.path, "--only", "Tarvel"};
         },
         "\x89PNG"},
    };
}

TEST(PlughostWriters, ASymlinkIsFollowedToItsTargetAndStaysASymlink) {
    for (const Writer& writer : writers()) {
        ScratchDir dir;
        writeTestWav(dir.file("in.wav"), StereoBuffer(600, 0.25f), 44100);
        fs::create_directory(dir.file("real"));
        writeFileBytes(dir.file("real/target"), "previous");
        fs::create_symlink("real/target", dir.file(writer.name));
        const RunResult run = runPlughost(writer.args(dir));
        ASSERT_EQ(run.exitCode, 0) << writer.what << ": " << run.err;
        EXPECT_TRUE(fs::is_symlink(dir.file(writer.name))) << writer.what;
        EXPECT_EQ(fileBytes(dir.file("real/target")).rfind(writer.magic, 0), 0u) << writer.what;
        EXPECT_EQ(std::distance(fs::directory_iterator(dir.file("real")), fs::directory_iterator()), 1)
            << writer.what << ": a temporary file was left beside the target";
    }
}

TEST(PlughostWriters, AFifoIsWrittenInPlace) {
    for (const Writer& writer : writers()) {
        ScratchDir dir;
        writeTestWav(dir.file("in.wav"), StereoBuffer(600, 0.25f), 44100);
        ASSERT_EQ(mkfifo(dir.file(writer.name).c_str(), 0600), 0);
        std::string received;
        std::thread reader([&] { received = fileBytes(dir.file(writer.name)); });
        const RunResult run = runPlughost(writer.args(dir));
        reader.join();
        ASSERT_EQ(run.exitCode, 0) << writer.what << ": " << run.err;
        EXPECT_TRUE(fs::is_fifo(dir.file(writer.name))) << writer.what;
        EXPECT_EQ(received.rfind(writer.magic, 0), 0u) << writer.what;
        EXPECT_GT(received.size(), 40u) << writer.what;
    }
}

TEST(PlughostWriters, AReadOnlyFileIsLeftAloneEvenForRoot) {
    for (const Writer& writer : writers()) {
        ScratchDir dir;
        writeTestWav(dir.file("in.wav"), StereoBuffer(600, 0.25f), 44100);
        writeFileBytes(dir.file(writer.name), "previous");
        chmod(dir.file(writer.name).c_str(), 0444);
        const std::vector<std::string> before = dir.entries();
        const RunResult run = runPlughost(writer.args(dir));
        EXPECT_EQ(run.exitCode, exitStatus(ExitCode::InputOutput)) << writer.what << ": " << run.err;
        EXPECT_EQ(lineCount(run.err), 1) << writer.what << ": " << run.err;
        EXPECT_NE(run.err.find("the file is not writable by you"), std::string::npos) << writer.what << run.err;
        EXPECT_EQ(fileBytes(dir.file(writer.name)), "previous") << writer.what;
        EXPECT_EQ(dir.entries(), before) << writer.what;
    }
}

}  // namespace
