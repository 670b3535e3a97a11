// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// info shows what the plug-in says about itself; bench times it and tells
// whether it changed the signal.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <sstream>

#include "plughost_run.h"
#include "plugin_under_test.h"

namespace {

std::vector<std::string> words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> result;
    for (std::string word; in >> word;) result.push_back(word);
    return result;
}

// Whether some line of `text` has exactly these leading words.
bool hasRow(const std::string& text, const std::vector<std::string>& leading) {
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        const std::vector<std::string> w = words(line);
        if (w.size() >= leading.size() && std::equal(leading.begin(), leading.end(), w.begin())) return true;
    }
    return false;
}

// Whether the line after the line starting with `heading` starts with `next`.
bool hasRowAfter(const std::string& text, const std::vector<std::string>& previous,
                 const std::vector<std::string>& next) {
    std::istringstream in(text);
    std::vector<std::string> last;
    for (std::string line; std::getline(in, line);) {
        const std::vector<std::string> w = words(line);
        if (last == previous && w == next) return true;
        last = w;
    }
    return false;
}

// The line of `text` that starts (after blanks) with `start`.
std::string lineStarting(const std::string& text, const std::string& start) {
    size_t begin = 0;
    while (begin < text.size()) {
        const size_t end = text.find('\n', begin);
        const std::string line = text.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
        const size_t first = line.find_first_not_of(' ');
        if (first != std::string::npos && line.compare(first, start.size(), start) == 0) return line;
        if (end == std::string::npos) break;
        begin = end + 1;
    }
    return "";
}

TEST(PlughostInfo, FixtureDescriptorParametersProgramsAndHostAnswers) {
    const RunResult run = runPlughost({"info", fixturePath("fixture_stereo")});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::pair<const char*, const char*> fields[] = {{"effect name:", "Fixture"},
                                                          {"vendor:", "Test Bench"},
                                                          {"product:", "Fixture Product"},
                                                          {"unique ID:", "0x46697874 'Fixt'"},
                                                          {"inputs:", "2"},
                                                          {"outputs:", "2"},
                                                          {"latency:", "5 samples"},
                                                          {"flags:", "CanReplacing"},
                                                          {"category:", "Effect"},
                                                          {"VST version:", "2400"}};
    for (const auto& field : fields) {
        const std::string line = lineStarting(run.out, field.first);
        EXPECT_NE(line.find(field.second), std::string::npos) << field.first << " in:\n" << run.out;
    }
    // Parameter rows: index, name, display, label, value. The fixture shows
    // the host's answers as displays: version 2400, rate and block as opened,
    // process level offline (4).
    EXPECT_TRUE(hasRow(run.out, {"0", "Gain", "1.000", "x", "0.5"})) << run.out;
    EXPECT_TRUE(hasRow(run.out, {"1", "HostVersion", "2400", "0"})) << run.out;
    EXPECT_TRUE(hasRow(run.out, {"2", "HostRate", "44100"})) << run.out;
    EXPECT_TRUE(hasRow(run.out, {"3", "HostBlock", "512"})) << run.out;
    EXPECT_TRUE(hasRow(run.out, {"4", "HostLevel", "4"})) << run.out;
    EXPECT_TRUE(hasRowAfter(run.out, {"programs", "(3):"}, {"0", "Unity"})) << run.out;
    EXPECT_TRUE(hasRowAfter(run.out, {"0", "Unity"}, {"1", "Half"})) << run.out;
    EXPECT_TRUE(hasRowAfter(run.out, {"1", "Half"}, {"2", "Silent"})) << run.out;
}

TEST(PlughostInfo, OurPluginFoundByNameInAnyCaseListsWhatTheHostLibrarySees) {
    for (const char* name : {"DurnaVell", "durnavell", "DURNAVELL"}) {
        const RunResult run = runPlughost({"info", name});
        ASSERT_EQ(run.exitCode, 0) << name << ": " << run.err;
        EXPECT_NE(lineStarting(run.out, "unique ID:").find("0x54616765 'Tage'"), std::string::npos) << run.out;
        EXPECT_NE(lineStarting(run.out, "flags:").find("CanMono CanReplacing"), std::string::npos) << run.out;
        auto direct = openPlugin("DurnaVell");
        for (int i = 0; i < direct->effect()->numParams; ++i) {
            EXPECT_TRUE(hasRow(run.out, {std::to_string(i), direct->paramName(i)})) << "parameter " << i << run.out;
            EXPECT_NE(run.out.find(" " + direct->paramDisplay(i) + " "), std::string::npos) << "display " << i;
        }
        for (int p = 0; p < direct->effect()->numPrograms; ++p)
            EXPECT_TRUE(hasRow(run.out, {std::to_string(p), direct->programNameIndexed(p)})) << "program " << p;
    }
}

TEST(PlughostBench, ReportsEveryPluginWithBestMedianAndWhetherItChangedTheSignal) {
    const RunResult run = runPlughost(
        {"bench", fixturePath("fixture_thru"), "durnavell", "--seconds", "0.2", "--block", "128", "--passes", "3"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // fixture_thru at its factory Gain 0.5 passes the signal unchanged.
    // Columns: name, best and median ns per frame, best and median x real time, verdict.
    const auto timings = [](const std::vector<std::string>& w) {
        if (w.size() < 6) return false;
        for (size_t i = 1; i <= 4; ++i)
            if (!(std::strtod(w[i].c_str(), nullptr) > 0.0)) return false;
        return std::strtod(w[1].c_str(), nullptr) <= std::strtod(w[2].c_str(), nullptr);  // best <= median
    };
    bool sawThru = false, sawDurna = false;
    std::istringstream lines(run.out);
    for (std::string line; std::getline(lines, line);) {
        const std::vector<std::string> w = words(line);
        if (line.find("fixture_thru") != std::string::npos) {
            sawThru = true;
            EXPECT_TRUE(timings(w)) << line;
            EXPECT_EQ(w.back(), "unchanged") << line;
        }
        if (line.rfind("durnavell", 0) == 0) {
            sawDurna = true;
            EXPECT_TRUE(timings(w)) << line;
            EXPECT_NE(line.find("differs"), std::string::npos) << line;
        }
    }
    EXPECT_TRUE(sawThru && sawDurna) << run.out;
    EXPECT_NE(run.out.find("3 passes of 0.2 s"), std::string::npos) << run.out;

    const RunResult changed =
        runPlughost({"bench", fixturePath("fixture_thru"), "--seconds", "0.1", "--set", "Gain=0.25"});
    ASSERT_EQ(changed.exitCode, 0) << changed.err;
    EXPECT_NE(changed.out.find("differs (largest"), std::string::npos) << changed.out;
}

TEST(PlughostBench, AutomateSweepsTheParametersNamedOrEveryOne) {
    // fixture_thru passes the signal unchanged only at Gain 0.5: a sweep of
    // Gain over 0..1 changes it, whether named or as one of every parameter;
    // the swept values never come to rest at 0.5 for a whole run. The line
    // has the two block columns (median <= 99th percentile) before the verdict.
    for (const std::vector<std::string>& automate :
         {std::vector<std::string>{"--automate"}, std::vector<std::string>{"--automate", "Gain"},
          std::vector<std::string>{"--automate", "0"}}) {
        std::vector<std::string> args = {"bench", fixturePath("fixture_thru"), "--seconds", "0.1", "--passes", "2"};
        args.insert(args.end(), automate.begin(), automate.end());
        const RunResult run = runPlughost(args);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        std::istringstream lines(run.out);
        std::string header, line;
        std::getline(lines, header);
        std::getline(lines, line);
        const std::vector<std::string> w = words(line);
        ASSERT_GE(w.size(), 9u) << line;
        const double blockMedian = std::strtod(w[5].c_str(), nullptr), blockTop = std::strtod(w[6].c_str(), nullptr);
        EXPECT_GT(blockMedian, 0.0) << line;
        EXPECT_LE(blockMedian, blockTop) << line;
        EXPECT_EQ(w[7], "differs") << line;
        EXPECT_NE(run.out.find("set before every block"), std::string::npos) << run.out;
    }
    // Without --automate the same run leaves it unchanged.
    const RunResult still = runPlughost({"bench", fixturePath("fixture_thru"), "--seconds", "0.1", "--passes", "2"});
    ASSERT_EQ(still.exitCode, 0) << still.err;
    EXPECT_NE(still.out.find("unchanged"), std::string::npos) << still.out;
    EXPECT_EQ(still.out.find("set before every block"), std::string::npos) << still.out;
}

}  // namespace
