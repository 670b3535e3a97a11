// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// Inputs that are not regular files: a socket that is both standard input
// and standard output (as a service started per connection has) is not "the
// output replacing its input", and a preset read from a FIFO is held to the
// same byte limit as a file, to the byte.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <thread>

#include "exit_codes.h"
#include "plughost_run.h"
#include "preset_file.h"

namespace {

TEST(PlughostNonRegularInputs, OneSocketAsStandardInputAndOutputIsNotTheOutputOverItsInput) {
    ScratchDir dir;
    writeTestWav(dir.file("in.wav"), StereoBuffer(3000, 0.25f), 44100);
    const std::string wav = fileBytes(dir.file("in.wav"));
    int ends[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, ends), 0);
    const std::string plugin = fixturePath("fixture_thru");
    const std::string errors = dir.file("err");
    const pid_t child = fork();
    if (child == 0) {
        close(ends[0]);
        dup2(ends[1], STDIN_FILENO);
        dup2(ends[1], STDOUT_FILENO);
        const std::string command = plughostCommand({"render", plugin, "-", "-"}) + " 2>" + shellQuoted(errors);
        execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(ends[1]);
    // The input fits the socket's buffer, so writing all first cannot block.
    ASSERT_EQ(write(ends[0], wav.data(), wav.size()), static_cast<ssize_t>(wav.size()));
    shutdown(ends[0], SHUT_WR);
    std::string out;
    char buffer[65536];
    for (ssize_t got; (got = read(ends[0], buffer, sizeof buffer)) > 0;) out.append(buffer, static_cast<size_t>(got));
    close(ends[0]);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0) << fileBytes(errors);
    writeFileBytes(dir.file("out.wav"), out);
    const WavData got = readTestWav(dir.file("out.wav"));
    ASSERT_EQ(got.audio.frames(), 3000u);
    EXPECT_EQ(got.audio.left[2999], 0.25f);
}

TEST(PlughostNonRegularInputs, APresetFromAFifoIsRefusedOneByteOverTheLimit) {
    signal(SIGPIPE, SIG_IGN);  // plughost stops reading once it refuses
    ScratchDir dir;
    ASSERT_EQ(mkfifo(dir.file("preset.fxp").c_str(), 0600), 0);
    for (const size_t size : {kMaxPresetBytes, kMaxPresetBytes + 1}) {
        std::thread feed([&] {
            std::ofstream out(dir.file("preset.fxp"), std::ios::binary);
            const std::vector<char> block(1 << 20, 0);
            for (size_t left = size; left > 0 && out;) {
                const size_t part = std::min(left, block.size());
                out.write(block.data(), static_cast<std::streamsize>(part));
                left -= part;
            }
        });
        const RunResult run = runPlughost({"info", fixturePath("fixture_thru"), "--preset", dir.file("preset.fxp")});
        feed.join();
        EXPECT_EQ(run.exitCode, exitStatus(ExitCode::InputOutput)) << size << ": " << run.err;
        const bool refusedForSize = run.err.find("larger than any preset (over 128 MiB)") != std::string::npos;
        // At the limit the bytes are read (and then found to be no preset).
        EXPECT_EQ(refusedForSize, size > kMaxPresetBytes) << size << ": " << run.err;
    }
}

}  // namespace
