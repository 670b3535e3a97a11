// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// Finding plug-ins: a relative path means the current folder (never the
// loader's search path), a name is looked for in the plug-in folders, and
// list probes every candidate in a child so a crashing one cannot stop it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "exit_codes.h"
#include "plughost_run.h"

namespace fs = std::filesystem;

namespace {

// Gives the first line that contains `part`, or an empty string if there is none. Searching that
// empty string for a text gives npos, so a missing line fails the EXPECT_NE checks built on it.
std::string lineWith(const std::string& text, const std::string& part) {
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);)
        if (line.find(part) != std::string::npos) return line;
    return "";
}

TEST(PlughostLocating, ARelativeNameIsTheFileInTheCurrentFolderNotOneOnTheLibraryPath) {
    // Both folders hold "effect.so": the mono fixture on the loader's path,
    // the stereo one in the current folder.
    ScratchDir here, elsewhere;
    fs::copy_file(fixturePath("fixture_stereo"), here.file("effect.so"));
    fs::copy_file(fixturePath("fixture_mono"), elsewhere.file("effect.so"));
    RunSetting setting;
    setting.folder = here.path;
    setting.environment = {"LD_LIBRARY_PATH=" + elsewhere.path};
    // The bare name has no slash, and dlopen looks such names up on LD_LIBRARY_PATH; with "./" it
    // is a path. Both spellings must reach the current folder.
    for (const char* argument : {"effect.so", "./effect.so"}) {
        const RunResult run = runPlughost({"info", argument}, setting);
        ASSERT_EQ(run.exitCode, 0) << argument << ": " << run.err;
        EXPECT_NE(lineWith(run.out, "file:").find(here.file("effect.so")), std::string::npos) << run.out;
        // The two files share their name but not their inputs, so this count shows which one was
        // really loaded, beyond the path that info prints.
        EXPECT_NE(lineWith(run.out, "inputs:").find("2"), std::string::npos) << run.out;
    }
}

TEST(PlughostLocating, ANameIsFoundInEachPluginFolder) {
    struct Case {
        const char* variable;  // the folder is named by this variable
        const char* subfolder;
    };
    // The plug-in lies directly in the LXVST_PATH folder, two levels down for VST_PATH, and in
    // .vst under HOME.
    const Case cases[] = {{"LXVST_PATH", ""}, {"VST_PATH", "bundle/x86_64-linux"}, {"HOME", ".vst"}};
    for (const Case& c : cases) {
        ScratchDir root;
        // Appending an empty subfolder just adds a trailing slash, and the file name then adds no
        // second one, so the path text compared below still matches.
        const fs::path folder = fs::path(root.path) / c.subfolder;
        fs::create_directories(folder);
        fs::copy_file(fixturePath("fixture_stereo"), folder / "MyEffect.so");
        RunSetting setting;
        // The missing folder in front shows that the variable is split at colons and that the
        // search goes on past an entry that does not exist.
        setting.environment = {std::string(c.variable) + "=" + "/nonexistent:" + root.path};
        // HOME is a single folder and not a list, so it gets the root without the missing entry.
        if (std::string(c.variable) == "HOME") setting.environment = {"HOME=" + root.path};
        for (const char* name : {"MyEffect", "myeffect.so"}) {
            const RunResult run = runPlughost({"info", name}, setting);
            ASSERT_EQ(run.exitCode, 0) << c.variable << " " << name << ": " << run.err;
            EXPECT_NE(lineWith(run.out, "file:").find((folder / "MyEffect.so").string()), std::string::npos) << run.out;
        }
    }
}

TEST(PlughostLocating, ListShowsEachPluginAndSkipsWhatIsNoneOrFails) {
    ScratchDir dir;
    fs::copy_file(fixturePath("fixture_stereo"), dir.file("stereo.so"));
    fs::create_directory(dir.file("deeper"));
    fs::copy_file(fixturePath("fixture_bundle"), dir.file("deeper/bundle.so"));
    fs::copy_file(fixturePath("fixture_null"), dir.file("null.so"));
    // This one cannot be loaded at all, while null.so loads and then gives no effect: two reasons
    // to skip, each with its own message. Neither turns the exit code of list into a failure.
    std::ofstream(dir.file("text.so")) << "not a library\n";
    const RunResult run = runPlughost({"list", dir.path});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // name, ID, in, out, params, path
    EXPECT_NE(lineWith(run.out, dir.file("stereo.so")).find("Fixture                      0x46697874    2    2      5"),
              std::string::npos)
        << run.out;
    EXPECT_NE(lineWith(run.out, dir.file("deeper/bundle.so")).find("   2   98      5"), std::string::npos) << run.out;
    EXPECT_NE(lineWith(run.err, "skipped " + dir.file("null.so")).find("entry returned no effect"), std::string::npos)
        << run.err;
    EXPECT_NE(lineWith(run.err, "skipped " + dir.file("text.so")).find("cannot load"), std::string::npos) << run.err;
    EXPECT_EQ(lineCount(run.out), 3) << run.out;  // heading and two plug-ins
}

TEST(PlughostLocating, ListSurvivesPluginsThatCrashWhenProbed) {
    ScratchDir dir;
    fs::copy_file(fixturePath("fixture_stereo"), dir.file("a.so"));
    fs::copy_file(fixturePath("fixture_thru"), dir.file("b.so"));
    for (const char* mode : {"abort-in-main", "crash-in-open"}) {
        const RunResult run = runPlughost({"list", dir.path}, {{std::string("FIXTURE_HOSTILE=") + mode}, "", ""});
        EXPECT_EQ(run.exitCode, 0) << mode << ": " << run.err;
        // Both files need their line: if the first crash took list down with it, the second file
        // would get none.
        for (const char* file : {"a.so", "b.so"})
            EXPECT_NE(lineWith(run.err, "skipped " + dir.file(file)).find("crashed"), std::string::npos)
                << mode << ": " << run.err;
        // An existing folder without usable plug-ins still exits with 0; a folder that is missing
        // is an error, as the next test shows.
        EXPECT_NE(run.err.find("no plug-ins found"), std::string::npos) << run.err;
    }
}

TEST(PlughostLocating, ListOfAFolderThatIsNotThereFails) {
    ScratchDir dir;
    const RunResult run = runPlughost({"list", dir.file("missing")});
    EXPECT_EQ(run.exitCode, exitStatus(ExitCode::InputOutput));
    // Compares the whole error output, so an additional line would fail as well.
    EXPECT_EQ(run.err, "plughost: " + dir.file("missing") + ": no such folder\n");
}

}  // namespace
