// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// A write to standard output that fails is an error in every command that
// prints (info, info --json, list, bench, the help), as it is for `render IN
// -`: a full device or a closed standard output gives exit 2 and one line,
// never a success with the output lost.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "exit_codes.h"
#include "plughost_run.h"

namespace fs = std::filesystem;

namespace {

// plughost with standard output sent as `redirect` says ("> /dev/full", ">&-").
RunResult runWithOutput(const std::vector<std::string>& args, const std::string& redirect) {
    ScratchDir capture;
    const std::string command =
        plughostCommand(args) + " </dev/null " + redirect + " 2>" + shellQuoted(capture.file("err"));
    const int status = std::system(command.c_str());
    RunResult result;
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    std::ifstream in(capture.file("err"));
    std::stringstream text;
    text << in.rdbuf();
    result.err = text.str();
    return result;
}

TEST(PlughostStandardOutputErrors, AFullOrClosedStandardOutputFailsEveryPrintingCommand) {
    ScratchDir dir;
    fs::copy_file(fixturePath("fixture_thru"), dir.file("fixture_thru.so"));
    const std::string plugin = fixturePath("fixture_thru");
    const std::vector<std::vector<std::string>> commands = {
        {"info", plugin},   {"info", plugin, "--json"},
        {"list", dir.path}, {"bench", plugin, "--seconds", "0.1", "--passes", "1"},
        {"info", "--help"},
    };
    const struct {
        const char* redirect;
        const char* says;
    } outputs[] = {{">/dev/full", "cannot write standard output: no space left on the device"},
                   {">&-", "cannot write standard output: it is closed"}};
    for (const auto& args : commands)
        for (const auto& output : outputs) {
            const RunResult run = runWithOutput(args, output.redirect);
            const std::string what = args[0] + (args.size() > 2 ? " " + args[2] : "") + " " + output.redirect;
            EXPECT_EQ(run.exitCode, exitStatus(ExitCode::InputOutput)) << what << ": " << run.err;
            EXPECT_EQ(lineCount(run.err), 1) << what << ": " << run.err;
            EXPECT_EQ(run.err, std::string("plughost: ") + output.says + "\n") << what;
        }
    // Where nothing is printed, a closed standard output is no one's concern.
    writeTestWav(dir.file("in.wav"), StereoBuffer(300, 0.25f), 44100);
    const RunResult quiet = runWithOutput({"render", plugin, dir.file("in.wav"), dir.file("out.wav")}, ">&-");
    EXPECT_EQ(quiet.exitCode, 0) << quiet.err;
}

}  // namespace
