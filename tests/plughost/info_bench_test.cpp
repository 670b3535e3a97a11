// info shows what the plug-in says about itself; bench times it and tells
// whether it changed the signal.
#include <gtest/gtest.h>

#include <regex>

#include "plughost_run.h"
#include "plugin_under_test.h"

namespace {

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
    const std::pair<const char*, const char*> fields[] = {
        {"effect name:", "Fixture"},      {"vendor:", "Test Bench"},     {"product:", "Fixture Product"},
        {"unique ID:", "0x46697874 'Fixt'"}, {"inputs:", "2"},          {"outputs:", "2"},
        {"latency:", "5 samples"},        {"flags:", "CanReplacing"},    {"category:", "Effect"},
        {"VST version:", "2400"}};
    for (const auto& field : fields) {
        const std::string line = lineStarting(run.out, field.first);
        EXPECT_NE(line.find(field.second), std::string::npos) << field.first << " in:\n" << run.out;
    }
    // Parameter rows: index, name, display, label, value. The fixture shows
    // the host's answers as displays: version 2400, rate and block as opened,
    // process level offline (4).
    EXPECT_TRUE(std::regex_search(run.out, std::regex(R"(\n +0 +Gain +1\.000 +x +0\.5\n)"))) << run.out;
    EXPECT_TRUE(std::regex_search(run.out, std::regex(R"(\n +1 +HostVersion +2400 +0\n)"))) << run.out;
    EXPECT_TRUE(std::regex_search(run.out, std::regex(R"(\n +2 +HostRate +44100 )"))) << run.out;
    EXPECT_TRUE(std::regex_search(run.out, std::regex(R"(\n +3 +HostBlock +512 )"))) << run.out;
    EXPECT_TRUE(std::regex_search(run.out, std::regex(R"(\n +4 +HostLevel +4 )"))) << run.out;
    EXPECT_TRUE(std::regex_search(run.out, std::regex(R"(programs \(3\):\n +0 +Unity\n +1 +Half\n +2 +Silent\n)")))
        << run.out;
}

TEST(PlughostInfo, OurPluginFoundByNameInAnyCaseListsWhatTheHostLibrarySees) {
    for (const char* name : {"DurnaVell", "durnavell", "DURNAVELL"}) {
        const RunResult run = runPlughost({"info", name});
        ASSERT_EQ(run.exitCode, 0) << name << ": " << run.err;
        EXPECT_NE(lineStarting(run.out, "unique ID:").find("0x54616765 'Tage'"), std::string::npos) << run.out;
        EXPECT_NE(lineStarting(run.out, "flags:").find("CanMono CanReplacing"), std::string::npos) << run.out;
        auto direct = openPlugin("DurnaVell");
        for (int i = 0; i < direct->effect()->numParams; ++i) {
            const std::regex row("\\n +" + std::to_string(i) + " +" + std::regex_replace(direct->paramName(i), std::regex(R"([\[\]\-<>()+.*?])"), "\\$&") + " ");
            EXPECT_TRUE(std::regex_search(run.out, row)) << "parameter " << i << " in:\n" << run.out;
        }
        for (int p = 0; p < direct->effect()->numPrograms; ++p)
            EXPECT_TRUE(std::regex_search(run.out, std::regex("\\n +" + std::to_string(p) + " +" +
                                                              std::regex_replace(direct->programNameIndexed(p), std::regex(R"([\[\]\-<>()+.*?])"), "\\$&") + "\\n")))
                << "program " << p;
    }
}

TEST(PlughostBench, ReportsEveryPluginWithBestMedianAndWhetherItChangedTheSignal) {
    const RunResult run = runPlughost({"bench", fixturePath("fixture_thru"), "durnavell", "--seconds", "0.2",
                                       "--block", "128", "--passes", "3"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // fixture_thru at its factory Gain 0.5 passes the signal unchanged.
    const std::regex number(R"( +[0-9]+\.[0-9]+ +[0-9]+\.[0-9]+ +[0-9]+ +[0-9]+  )");
    bool sawThru = false, sawDurna = false;
    size_t begin = 0;
    while (begin < run.out.size()) {
        const size_t end = run.out.find('\n', begin);
        const std::string line = run.out.substr(begin, end - begin);
        if (line.find("fixture_thru") != std::string::npos) {
            sawThru = true;
            EXPECT_TRUE(std::regex_search(line, number)) << line;
            EXPECT_NE(line.find("unchanged"), std::string::npos) << line;
        }
        if (line.rfind("durnavell", 0) == 0) {
            sawDurna = true;
            EXPECT_TRUE(std::regex_search(line, number)) << line;
            EXPECT_NE(line.find("differs"), std::string::npos) << line;
        }
        begin = end + 1;
    }
    EXPECT_TRUE(sawThru && sawDurna) << run.out;
    EXPECT_NE(run.out.find("3 passes of 0.2 s"), std::string::npos) << run.out;

    const RunResult changed = runPlughost({"bench", fixturePath("fixture_thru"), "--seconds", "0.1", "--set", "Gain=0.25"});
    ASSERT_EQ(changed.exitCode, 0) << changed.err;
    EXPECT_NE(changed.out.find("differs (largest"), std::string::npos) << changed.out;
}

}  // namespace
