// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// What a user names and sets: `list` says why a folder it was given cannot be
// scanned, `info --help` says how to name a plug-in that `list` does not show,
// and a value in the plug-in's unit is found on a display that reads "-inf"
// at one end.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "exit_codes.h"
#include "plughost_run.h"
#include "plugin_locator.h"

namespace fs = std::filesystem;

namespace {

TEST(PlughostNaming, ListSaysWhyAFolderItWasGivenCannotBeScanned) {
    ScratchDir dir;
    writeFileBytes(dir.file("plain.so"), "not a folder");
    const RunResult file = runPlughost({"list", dir.file("plain.so")});
    EXPECT_EQ(file.exitCode, exitStatus(ExitCode::InputOutput)) << file.err;
    EXPECT_EQ(lineCount(file.err), 1) << file.err;
    EXPECT_NE(file.err.find(dir.file("plain.so") + ": not a folder"), std::string::npos) << file.err;

    // Unreadable: root reads any folder, so the check runs as nobody there.
    fs::create_directories(dir.file("closed"));
    ASSERT_EQ(chmod(dir.file("closed").c_str(), 0), 0);
    const std::vector<std::string> args = {"list", dir.file("closed")};
    RunResult run;
    if (geteuid() != 0) {
        run = runPlughost(args);
    } else {
        if (access("/usr/bin/setpriv", X_OK) != 0) GTEST_SKIP() << "no setpriv to run as another user";
        const std::string command = "setpriv --reuid=65534 --regid=65534 --clear-groups " + plughostCommand(args) +
                                    " >/dev/null 2>" + shellQuoted(dir.file("err"));
        const int status = std::system(command.c_str());
        run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        run.err = fileBytes(dir.file("err"));
    }
    EXPECT_EQ(run.exitCode, exitStatus(ExitCode::InputOutput)) << run.err;
    EXPECT_EQ(lineCount(run.err), 1) << run.err;
    EXPECT_NE(run.err.find("cannot read the folder " + dir.file("closed") + ": Permission denied"), std::string::npos)
        << run.err;
}

TEST(PlughostNaming, InfoHelpSaysHowToNamePluginsListDoesNotShow) {
    const RunResult help = runPlughost({"info", "--help"});
    ASSERT_EQ(help.exitCode, 0) << help.err;
    // A build tree's plug-ins: by path, or ours by name.
    EXPECT_NE(help.out.find("build/plugins/NAME.so"), std::string::npos) << help.out;
    for (const std::string& product : suitePlugins()) EXPECT_NE(help.out.find(product), std::string::npos) << product;
}

TEST(PlughostValues, AValueIsFoundOnADisplayThatReadsMinusInfinityAtZero) {
    // The fixture's Gain shows 20 log10(2 x value) dB: "-inf" at 0, +6.02 at 1.
    ScratchDir dir;
    writeTestWav(dir.file("in.wav"), StereoBuffer(1000, 0.25f), 44100);
    const RunSetting decibels{{"FIXTURE_HOSTILE=decibel-display"}, "", ""};
    for (const double db : {-6.0, -40.0, 3.0}) {
        const std::string value = std::to_string(static_cast<int>(db)) + "dB";
        const RunResult run = runPlughost(
            {"render", fixturePath("fixture_thru"), dir.file("in.wav"), dir.file("out.wav"), "--set", "Gain=" + value},
            decibels);
        ASSERT_EQ(run.exitCode, 0) << value << ": " << run.err;
        // The display has two decimals: the level within 0.005 dB of the one asked.
        const double expected = 0.25 * std::pow(10.0, db / 20.0);
        EXPECT_NEAR(readTestWav(dir.file("out.wav")).audio.left[999], expected, expected * 6e-4) << value;
    }
    const RunResult above = runPlughost(
        {"render", fixturePath("fixture_thru"), dir.file("in.wav"), dir.file("out.wav"), "--set", "Gain=10dB"},
        decibels);
    EXPECT_EQ(above.exitCode, exitStatus(ExitCode::Usage)) << above.err;
    EXPECT_NE(above.err.find("shows -inf..6.02"), std::string::npos) << above.err;
}

}  // namespace
