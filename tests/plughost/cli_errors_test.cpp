// Every user mistake gives one line on stderr naming it, a non-zero exit and
// no output file; every subcommand answers --help.
#include <gtest/gtest.h>

#include <fstream>

#include "plughost_run.h"

namespace {

struct ErrorCase {
    const char* what;
    std::vector<std::string> args;  // "IN", "OUT", "TEXT" are replaced by files
    const char* says;
};

TEST(PlughostErrors, EachMistakeGivesOneNamedLineNonZeroExitAndNoOutput) {
    const std::string stereo = fixturePath("fixture_stereo");
    const ErrorCase cases[] = {
        {"missing input", {"render", stereo, "missing.wav", "OUT"}, "missing.wav: no such file"},
        {"unsupported input", {"render", stereo, "TEXT", "OUT"}, "cannot read it as audio"},
        {"library that does not load", {"render", "TEXT", "IN", "OUT"}, "cannot load"},
        {"missing plug-in file", {"render", "nowhere/x.so", "IN", "OUT"}, "nowhere/x.so: no such plug-in file"},
        {"entry returns null", {"render", fixturePath("fixture_null"), "IN", "OUT"}, "entry returned no effect"},
        {"unknown parameter name", {"render", stereo, "IN", "OUT", "--set", "Gian=0.5"},
         "unknown parameter 'Gian'; valid: 0 'Gain', 1 'HostVersion'"},
        {"parameter index out of range", {"render", stereo, "IN", "OUT", "--set", "5=0.5"}, "parameter index 5"},
        {"value above 1", {"render", stereo, "IN", "OUT", "--set", "Gain=1.01"}, "outside 0..1"},
        {"value below 0", {"render", stereo, "IN", "OUT", "--set", "Gain=-0.5"}, "outside 0..1"},
        {"unknown program", {"render", stereo, "IN", "OUT", "--program", "3"}, "unknown program 3"},
        {"negative program", {"render", stereo, "IN", "OUT", "--program=-1"}, "unknown program -1"},
        {"bad --cc channel", {"render", stereo, "IN", "OUT", "--cc", "0:7:1"}, "bad --cc '0:7:1'"},
        {"bad --cc form", {"render", stereo, "IN", "OUT", "--cc", "1:7"}, "bad --cc '1:7'"},
        {"bad --cc frame", {"render", stereo, "IN", "OUT", "--cc", "1:7:1@x"}, "bad --cc '1:7:1@x'"},
        {"--cc past the end", {"render", stereo, "IN", "OUT", "--cc", "1:7:1@100000"}, "past the end"},
        {"bad format", {"render", stereo, "IN", "OUT", "--format", "mp3"}, "unknown --format 'mp3'"},
        {"output folder missing", {"render", stereo, "IN", "nofolder/out.wav"}, "nofolder/out.wav: System error : No such file"},
        {"unknown plug-in name", {"info", "Tarvell"}, "Tarvell: no such plug-in file, and not one of ours"},
        {"bench on a bad parameter", {"bench", stereo, "--set", "Nope=0.1"}, "unknown parameter 'Nope'"},
        {"plot of an unknown plug-in", {"plot", "OUTDIR", "--only", "Nope"}, "no plot for 'Nope'"},
        {"missing argument", {"render", stereo, "IN"}, "OUT is required"},
        {"no subcommand", {}, "subcommand is required"},
    };
    for (const ErrorCase& c : cases) {
        ScratchDir dir;
        writeTestWav(dir.file("in.wav"), StereoBuffer(1000, 0.25f), 44100);
        std::ofstream(dir.file("notes.txt")) << "not audio, not a library\n";
        std::vector<std::string> args;
        for (const std::string& arg : c.args) {
            if (arg == "IN") args.push_back(dir.file("in.wav"));
            else if (arg == "OUT") args.push_back(dir.file("out.wav"));
            else if (arg == "TEXT") args.push_back(dir.file("notes.txt"));
            else if (arg == "OUTDIR") args.push_back(dir.file("plots"));
            else if (arg.rfind("nofolder", 0) == 0 || arg.rfind("missing", 0) == 0) args.push_back(dir.file(arg));
            else args.push_back(arg);
        }
        const RunResult run = runPlughost(args);
        EXPECT_NE(run.exitCode, 0) << c.what;
        EXPECT_EQ(lineCount(run.err), 1) << c.what << ": " << run.err;
        EXPECT_EQ(run.err.rfind("plughost: ", 0), 0u) << c.what << ": " << run.err;
        EXPECT_NE(run.err.find(c.says), std::string::npos) << c.what << ": " << run.err;
        // Nothing left behind: no output, no temporary, no plot folder.
        EXPECT_EQ(dir.entries(), (std::vector<std::string>{"in.wav", "notes.txt"})) << c.what;
    }
}

TEST(PlughostErrors, AFailedRenderLeavesAnExistingOutputFileAlone) {
    ScratchDir dir;
    writeTestWav(dir.file("in.wav"), StereoBuffer(100, 0.25f), 44100);
    std::ofstream(dir.file("out.wav")) << "previous";
    const RunResult run =
        runPlughost({"render", fixturePath("fixture_stereo"), dir.file("in.wav"), dir.file("out.wav"), "--program", "9"});
    EXPECT_NE(run.exitCode, 0);
    std::ifstream kept(dir.file("out.wav"));
    std::string text;
    kept >> text;
    EXPECT_EQ(text, "previous");
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"in.wav", "out.wav"}));
}

TEST(PlughostErrors, EverySubcommandAnswersHelp) {
    for (const char* command : {"info", "render", "demo", "plot", "bench"}) {
        const RunResult run = runPlughost({command, "--help"});
        EXPECT_EQ(run.exitCode, 0) << command;
        EXPECT_NE(run.out.find(std::string("Usage: ")), std::string::npos) << command;
        EXPECT_NE(run.out.find(std::string(" ") + command + " "), std::string::npos) << command << ": " << run.out;
        EXPECT_TRUE(run.err.empty()) << command;
    }
    const RunResult top = runPlughost({"--help"});
    EXPECT_EQ(top.exitCode, 0);
    for (const char* command : {"info", "render", "demo", "plot", "bench"})
        EXPECT_NE(top.out.find(command), std::string::npos) << command;
}

}  // namespace
