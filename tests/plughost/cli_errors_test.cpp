// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// Every user mistake gives one line on stderr naming it, the exit code of its
// kind and no output file; every subcommand answers --help.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "exit_codes.h"
#include "plughost_run.h"

namespace {

// Gives plughost wrong command lines and checks how it refuses them. The main test walks a table
// of ErrorCase rows: it turns the placeholder words of a row into paths in a new folder, runs the
// command, then checks exit code, stderr and what the folder holds. Two smaller tests check that a
// failed render keeps an older output file, and that help goes to stdout with exit code 0.
struct ErrorCase {
    // Label put into the failure messages, so that a failing row can be told from the others.
    const char* what;
    std::vector<std::string> args;  // "IN", "OUT", "TEXT" are replaced by files
    // A piece of the message, looked for anywhere in stderr, so a row can leave out the scratch
    // folder's path before a file name.
    const char* says;
    ExitCode code;
};

TEST(PlughostErrors, EachMistakeGivesOneNamedLineNonZeroExitAndNoOutput) {
    const std::string stereo = fixturePath("fixture_stereo");
    // Some rows hold two mistakes and so fix which one is reported: out.mp3 and the float FLAC lie
    // in a folder that does not exist, yet the extension or the format must be named. Limits
    // follow from the fixture: Gain is shown as twice its value, so 3x lies beyond 0..2, and index
    // 5 lies beyond its two parameters.
    const ErrorCase cases[] = {
        {"missing input", {"render", stereo, "missing.wav", "OUT"}, "missing.wav: no such file", ExitCode::InputOutput},
        {"unsupported input", {"render", stereo, "TEXT", "OUT"}, "cannot read it as audio", ExitCode::InputOutput},
        {"library that does not load", {"render", "TEXT", "IN", "OUT"}, "cannot load", ExitCode::PluginFailed},
        {"missing plug-in file",
         {"render", "nowhere/x.so", "IN", "OUT"},
         "nowhere/x.so: no such plug-in file",
         ExitCode::PluginFailed},
        {"entry returns null",
         {"render", fixturePath("fixture_null"), "IN", "OUT"},
         "entry returned no effect",
         ExitCode::PluginFailed},
        {"unknown parameter name",
         {"render", stereo, "IN", "OUT", "--set", "Gian=0.5"},
         "unknown parameter 'Gian'; valid: 0 'Gain', 1 'HostVersion'",
         ExitCode::Usage},
        {"parameter index out of range",
         {"render", stereo, "IN", "OUT", "--set", "5=0.5"},
         "parameter index 5",
         ExitCode::Usage},
        {"value above 1", {"render", stereo, "IN", "OUT", "--set", "Gain=1.01"}, "outside 0..1", ExitCode::Usage},
        {"value below 0", {"render", stereo, "IN", "OUT", "--set", "Gain=-0.5"}, "outside 0..1", ExitCode::Usage},
        {"unknown program", {"render", stereo, "IN", "OUT", "--program", "3"}, "unknown program 3", ExitCode::Usage},
        {"negative program", {"render", stereo, "IN", "OUT", "--program=-1"}, "unknown program -1", ExitCode::Usage},
        {"bad --cc channel", {"render", stereo, "IN", "OUT", "--cc", "0:7:1"}, "bad --cc '0:7:1'", ExitCode::Usage},
        {"bad --cc form", {"render", stereo, "IN", "OUT", "--cc", "1:7"}, "bad --cc '1:7'", ExitCode::Usage},
        {"bad --cc frame", {"render", stereo, "IN", "OUT", "--cc", "1:7:1@x"}, "bad --cc '1:7:1@x'", ExitCode::Usage},
        {"--cc past the end", {"render", stereo, "IN", "OUT", "--cc", "1:7:1@100000"}, "past the end", ExitCode::Usage},
        {"bad format", {"render", stereo, "IN", "OUT", "--format", "mp3"}, "unknown --format 'mp3'", ExitCode::Usage},
        {"output folder missing",
         {"render", stereo, "IN", "nofolder/out.wav"},
         "nofolder/out.wav: No such file or directory",
         ExitCode::InputOutput},
        {"unknown plug-in name",
         {"info", "Tarvell"},
         "Tarvell: no such plug-in file, and not one of ours",
         ExitCode::PluginFailed},
        {"bench on a bad parameter",
         {"bench", stereo, "--set", "Nope=0.1"},
         "unknown parameter 'Nope'",
         ExitCode::Usage},
        {"bench automating a bad parameter",
         {"bench", stereo, "--seconds", "0.01", "--automate", "Gain", "Nope"},
         "unknown parameter 'Nope'",
         ExitCode::Usage},
        {"plot of an unknown plug-in", {"plot", "OUTDIR", "--only", "Nope"}, "no plot for 'Nope'", ExitCode::Usage},
        {"missing argument", {"render", stereo, "IN"}, "OUT is required", ExitCode::Usage},
        {"program far out of range",
         {"render", stereo, "IN", "OUT", "--program=-2147483648"},
         "unknown program -2147483648",
         ExitCode::Usage},
        {"unknown program name",
         {"render", stereo, "IN", "OUT", "--program", "Loud"},
         "unknown program 'Loud'; valid: 0 'Unity', 1 'Half', 2 'Silent'",
         ExitCode::Usage},
        {"output that is a folder",
         {"render", stereo, "IN", "OUTDIR/"},
         "plots/: it is a folder",
         ExitCode::InputOutput},
        {"output extension unknown",
         {"render", stereo, "IN", "nofolder/out.mp3"},
         "unknown extension '.mp3'",
         ExitCode::Usage},
        {"float FLAC",
         {"render", stereo, "IN", "nofolder/out.flac", "--format", "float"},
         "FLAC holds no float",
         ExitCode::Usage},
        {"dither on float", {"render", stereo, "IN", "OUT", "--dither"}, "--dither is for integer", ExitCode::Usage},
        {"display value in a unit not the plug-in's",
         {"render", stereo, "IN", "OUT", "--set", "Gain=1.5dB"},
         "'Gain' is shown in 'x', not in 'dB'",
         ExitCode::Usage},
        {"display value beyond what the plug-in shows",
         {"render", stereo, "IN", "OUT", "--set", "Gain=3x"},
         "'Gain' shows 0..2 x",
         ExitCode::Usage},
        {"bench for less than a frame", {"bench", stereo, "--seconds", "1e-9"}, "less than one frame", ExitCode::Usage},
        {"AIFF to a stream",
         {"render", stereo, "IN", "-", "--format", "aiff"},
         "a stream needs wav, flac or ogg",
         ExitCode::Usage},
        {"a unit on a plug-in with notes",
         {"render", fixturePath("fixture_mono"), "IN", "OUT", "--set", "Gain=2dB"},
         "not in 'dB'",
         ExitCode::Usage},
        {"unknown subcommand", {"frobnicate", stereo}, "unknown subcommand 'frobnicate'", ExitCode::Usage},
        {"no subcommand", {}, "subcommand is required", ExitCode::Usage},
    };
    for (const ErrorCase& c : cases) {
        ScratchDir dir;
        // 1000 frames, which puts the --cc at frame 100000 past the end.
        writeTestWav(dir.file("in.wav"), StereoBuffer(1000, 0.25f), 44100);
        // The unnamed stream closes at the end of this statement, so the text is on disk before
        // plughost runs. It serves both as input that is not audio and as a library that does not
        // load.
        std::ofstream(dir.file("notes.txt")) << "not audio, not a library\n";
        std::vector<std::string> args;
        // Placeholders match whole arguments, while nofolder and missing match as prefixes and are
        // placed in the scratch folder without being created. Anything else passes unchanged, so
        // nowhere/x.so stays relative to the working directory.
        for (const std::string& arg : c.args) {
            if (arg == "IN")
                args.push_back(dir.file("in.wav"));
            else if (arg == "OUT")
                args.push_back(dir.file("out.wav"));
            else if (arg == "TEXT")
                args.push_back(dir.file("notes.txt"));
            else if (arg == "OUTDIR")
                args.push_back(dir.file("plots"));
            else if (arg == "OUTDIR/") {  // a folder that exists, as OUT
                // The folder has to exist here, or the mistake would be a missing path instead of
                // a folder given as OUT. The slash is kept because the expected message repeats
                // it.
                std::filesystem::create_directory(dir.file("plots"));
                args.push_back(dir.file("plots/"));
            } else if (arg.rfind("nofolder", 0) == 0 || arg.rfind("missing", 0) == 0)
                args.push_back(dir.file(arg));
            else
                args.push_back(arg);
        }
        const RunResult run = runPlughost(args);
        // EXPECT rather than ASSERT, so one run reports all the rows that fail.
        EXPECT_EQ(run.exitCode, exitStatus(c.code)) << c.what << ": " << run.err;
        EXPECT_EQ(lineCount(run.err), 1) << c.what << ": " << run.err;
        // rfind with position 0 can match only at the start, which makes this a test for the
        // prefix.
        EXPECT_EQ(run.err.rfind("plughost: ", 0), 0u) << c.what << ": " << run.err;
        EXPECT_NE(run.err.find(c.says), std::string::npos) << c.what << ": " << run.err;
        // Nothing left behind: no output, no temporary, no plot folder.
        std::error_code ignored;
        // remove() does not delete a folder that has something in it, so a stray file in plots
        // keeps the folder and fails the next check. Where no folder was made it does nothing, and
        // the error code keeps it from throwing.
        std::filesystem::remove(dir.file("plots"), ignored);  // made by the folder case only, and empty
        // The parentheses keep the macro from splitting its arguments at the comma inside the
        // braces.
        EXPECT_EQ(dir.entries(), (std::vector<std::string>{"in.wav", "notes.txt"})) << c.what;
    }
}

// The program is the mistake: the fixture has 0 to 2, and 9 is asked for. The old file must
// survive with its content, not merely its name.
TEST(PlughostErrors, AFailedRenderLeavesAnExistingOutputFileAlone) {
    ScratchDir dir;
    writeTestWav(dir.file("in.wav"), StereoBuffer(100, 0.25f), 44100);
    // A single word, since the >> below reads only up to white space.
    std::ofstream(dir.file("out.wav")) << "previous";
    const RunResult run = runPlughost(
        {"render", fixturePath("fixture_stereo"), dir.file("in.wav"), dir.file("out.wav"), "--program", "9"});
    EXPECT_NE(run.exitCode, 0);
    std::ifstream kept(dir.file("out.wav"));
    std::string text;
    kept >> text;
    EXPECT_EQ(text, "previous");
    // Also shows that no temporary file stays beside the kept output.
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"in.wav", "out.wav"}));
}

TEST(PlughostErrors, EverySubcommandAnswersHelp) {
    for (const char* command : {"info", "render", "demo", "plot", "bench"}) {
        const RunResult run = runPlughost({command, "--help"});
        EXPECT_EQ(run.exitCode, 0) << command;
        EXPECT_NE(run.out.find(std::string("Usage: ")), std::string::npos) << command;
        // The spaces around the name make it match as a word of its own, not as part of a longer
        // one.
        EXPECT_NE(run.out.find(std::string(" ") + command + " "), std::string::npos) << command << ": " << run.out;
        // Help that was asked for is an answer, not an error, so stderr stays empty.
        EXPECT_TRUE(run.err.empty()) << command;
    }
    // The help without a subcommand must name all five, so that a user can find them from there.
    const RunResult top = runPlughost({"--help"});
    EXPECT_EQ(top.exitCode, 0);
    for (const char* command : {"info", "render", "demo", "plot", "bench"})
        EXPECT_NE(top.out.find(command), std::string::npos) << command;
}

}  // namespace
