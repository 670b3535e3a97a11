// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// Preset files are bounded both ways at 128 MiB: a bank that would be larger
// is refused before anything is gathered, and a file with a size over the
// limit is refused before a byte of it is read.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>

#include "exit_codes.h"
#include "plughost_run.h"

namespace fs = std::filesystem;

namespace {

TEST(PlughostPresetLimits, ABankOverTheLimitIsRefusedInOneLineAndItsProgramStillWritten) {
    // The fixture claims 2^20 programs of 2^20 parameters: a 4 TiB bank.
    ScratchDir dir;
    const RunSetting hostile{{"FIXTURE_HOSTILE=big-bank"}, "", ""};
    const RunResult bank = runPlughost({"preset", fixturePath("fixture_thru"), dir.file("big.fxb")}, hostile);
    EXPECT_EQ(bank.exitCode, exitStatus(ExitCode::InputOutput)) << bank.err;
    EXPECT_EQ(lineCount(bank.err), 1) << bank.err;
    EXPECT_NE(bank.err.find("1048576 programs of 1048576 parameters"), std::string::npos) << bank.err;
    EXPECT_NE(bank.err.find("over the 128 MiB a preset file may hold"), std::string::npos) << bank.err;
    EXPECT_TRUE(dir.entries().empty());

    // One program of them is 4 MiB and fine: 56 bytes of header, 4 a value.
    const RunResult program = runPlughost({"preset", fixturePath("fixture_thru"), dir.file("one.fxp")}, hostile);
    ASSERT_EQ(program.exitCode, 0) << program.err;
    EXPECT_EQ(fs::file_size(dir.file("one.fxp")), 56u + 4u * (1u << 20));
}

TEST(PlughostPresetLimits, AFileOverTheLimitIsJudgedByItsSizeBeforeReading) {
    ScratchDir dir;
    writeTestWav(dir.file("in.wav"), StereoBuffer(100, 0.25f), 44100);
    // Sparse: 4 GiB that takes no room, and reading it would take 4 GiB.
    for (const long long size : {4LL << 30, (128LL << 20) + 1}) {
        const int fd = open(dir.file("big.fxp").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(ftruncate(fd, size), 0);
        close(fd);
        const std::vector<std::vector<std::string>> commands = {
            {"info", fixturePath("fixture_thru"), "--preset", dir.file("big.fxp")},
            {"render", fixturePath("fixture_thru"), dir.file("in.wav"), dir.file("out.wav"), "--preset",
             dir.file("big.fxp")},
        };
        for (const auto& args : commands) {
            const RunResult run = runPlughost(args);
            EXPECT_EQ(run.exitCode, exitStatus(ExitCode::InputOutput)) << args[0] << ": " << run.err;
            EXPECT_EQ(lineCount(run.err), 1) << run.err;
            // The size in the message is the file's, known only from its size.
            EXPECT_NE(run.err.find("larger than any preset (over 128 MiB: " + std::to_string(size) + " bytes)"),
                      std::string::npos)
                << run.err;
        }
        EXPECT_EQ(dir.entries(), (std::vector<std::string>{"big.fxp", "in.wav"}));
    }
}

}  // namespace
