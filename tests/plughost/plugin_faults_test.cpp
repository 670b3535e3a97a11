// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// What a plug-in does wrong is reported as the plug-in's fault (exit 3, one
// line naming it and the step): a C++ exception out of any call, a preset
// state that could not restore it. What it says is shown safely: control
// characters and bytes that are not UTF-8 are escaped in info, list and the
// error lines that name them.
#include <gtest/gtest.h>

#include <filesystem>

#include "exit_codes.h"
#include "plughost_run.h"
#include "utf8_sequence.h"

namespace fs = std::filesystem;

namespace {

struct FaultCase {
    std::vector<std::string> args;  // IN and OUT stand for files in the scratch folder
    const char* mode;
    const char* says;
};

TEST(PlughostPluginFaults, AnExceptionFromAPluginIsItsFaultInEveryCommand) {
    const std::string plugin = fixturePath("fixture_thru");
    const FaultCase cases[] = {
        {{"render", plugin, "IN", "OUT"}, "throws", "threw a C++ exception (fixture exception) while processing audio"},
        {{"render", plugin, "IN", "OUT"}, "throws-other", "threw a C++ exception while processing audio"},
        {{"info", plugin}, "throws", "threw a C++ exception (fixture exception) while reading its texts"},
        {{"info", plugin, "--json"}, "throws", "threw a C++ exception (fixture exception) while reading its texts"},
        {{"bench", plugin, "--seconds", "0.1", "--passes", "1"},
         "throws",
         "threw a C++ exception (fixture exception) while processing audio"},
        {{"preset", plugin, "OUT.fxp"}, "throws", "threw a C++ exception (fixture exception) while saving a preset"},
    };
    for (const FaultCase& c : cases) {
        ScratchDir dir;
        writeTestWav(dir.file("in.wav"), StereoBuffer(3000, 0.25f), 44100);
        std::vector<std::string> args;
        for (const std::string& arg : c.args)
            args.push_back(arg == "IN"                ? dir.file("in.wav")
                           : arg.rfind("OUT", 0) == 0 ? dir.file("out" + arg.substr(3))
                                                      : arg);
        const RunResult run = runPlughost(args, {{std::string("FIXTURE_HOSTILE=") + c.mode}, "", ""});
        const std::string what = args[0] + " " + c.mode;
        EXPECT_EQ(run.exitCode, exitStatus(ExitCode::PluginFailed)) << what << ": " << run.err;
        EXPECT_EQ(lineCount(run.err), 1) << what << ": " << run.err;
        EXPECT_EQ(run.err.rfind("plughost: plug-in " + plugin + " ", 0), 0u) << what << ": " << run.err;
        EXPECT_NE(run.err.find(c.says), std::string::npos) << what << ": " << run.err;
        EXPECT_EQ(dir.entries(), std::vector<std::string>{"in.wav"}) << what;
    }
}

TEST(PlughostPluginFaults, APresetThatCouldNotRestoreThePluginIsNeverWritten) {
    const FaultCase cases[] = {
        {{fixturePath("fixture_chunks")}, "null-chunk", "gave 8 bytes of opaque state at a null address"},
        {{fixturePath("fixture_chunks")}, "negative-chunk", "gave its opaque state a negative size (-8 bytes)"},
        {{fixturePath("fixture_thru")}, "nan-parameter", "answered NaN for parameter 1 ('HostVersion')"},
    };
    for (const FaultCase& c : cases)
        for (const char* file : {"p.fxp", "b.fxb"}) {
            ScratchDir dir;
            const RunResult run = runPlughost({"preset", c.args[0], dir.file(file)},
                                              {{std::string("FIXTURE_HOSTILE=") + c.mode}, "", ""});
            EXPECT_EQ(run.exitCode, exitStatus(ExitCode::PluginFailed)) << c.mode << " " << file << ": " << run.err;
            EXPECT_EQ(lineCount(run.err), 1) << run.err;
            EXPECT_NE(run.err.find("plug-in " + c.args[0] + " " + c.says + " while saving a preset"), std::string::npos)
                << run.err;
            EXPECT_TRUE(dir.entries().empty()) << c.mode << " " << file;
        }
}

// Whether `text` is all valid UTF-8 with no control character but newlines.
std::string firstUnsafe(const std::string& text) {
    for (size_t i = 0; i < text.size();) {
        const size_t length = utf8SequenceLength(text, i);
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (length == 0) return "byte " + std::to_string(c) + " that is not UTF-8 at " + std::to_string(i);
        if ((c < 0x20 && c != '\n') || c == 0x7f || (c == 0xC2 && static_cast<unsigned char>(text[i + 1]) < 0xA0))
            return "control character at " + std::to_string(i);
        i += length;
    }
    return "";
}

TEST(PlughostPluginFaults, ControlCharactersAndBadBytesInPluginTextsAreEscapedInInfoAndList) {
    ScratchDir dir;
    fs::copy_file(fixturePath("fixture_thru"), dir.file("fixture_thru.so"));
    const RunSetting hostile{{"FIXTURE_HOSTILE=control-texts"}, "", ""};
    const struct {
        std::vector<std::string> args;
        const char* shows;
    } cases[] = {
        {{"info", fixturePath("fixture_thru")}, "effect name:  Fixture\\nfake\\x1b[31m\\t\\u0085\\xff\\xfe\n"},
        {{"list", dir.path}, "Fixture fake\\x1b[31m \\u0085\\xff\\xfe"},
    };
    for (const auto& c : cases) {
        const RunResult plain = runPlughost(c.args);
        const RunResult run = runPlughost(c.args, hostile);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        // No fake lines: as many as the same command shows of honest texts.
        EXPECT_EQ(lineCount(run.out), lineCount(plain.out)) << run.out;
        EXPECT_EQ(firstUnsafe(run.out), "") << run.out;
        EXPECT_NE(run.out.find(c.shows), std::string::npos) << run.out;
    }
    // Errors that list the plug-in's names stay one line too.
    writeTestWav(dir.file("in.wav"), StereoBuffer(100, 0.25f), 44100);
    for (const char* option : {"--program", "--set"}) {
        const RunResult run = runPlughost(
            {"render", fixturePath("fixture_thru"), dir.file("in.wav"), dir.file("out.wav"), option, "nope=1"},
            hostile);
        EXPECT_EQ(run.exitCode, exitStatus(ExitCode::Usage)) << run.err;
        EXPECT_EQ(lineCount(run.err), 1) << run.err;
        EXPECT_EQ(firstUnsafe(run.err), "") << run.err;
        EXPECT_NE(run.err.find("0 '" + std::string(option[2] == 'p' ? "Unity" : "Gain") + "\\nfake"), std::string::npos)
            << run.err;
    }
    // Every kind of text info shows: parameter names, displays, labels and programs.
    const RunResult info = runPlughost({"info", fixturePath("fixture_thru")}, hostile);
    for (const char* text : {"Gain\\n", "1.000\\n", "x\\n", "Unity\\n", "Silent\\n"})
        EXPECT_NE(info.out.find(std::string(text) + "fake\\x1b[31m"), std::string::npos) << text;
}

}  // namespace
