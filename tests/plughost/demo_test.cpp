// demo renders every factory program of every built plug-in of ours, writes
// the plots and prints one table row per rendering.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "plughost_run.h"
#include "plugin_locator.h"
#include "plugin_under_test.h"

namespace {

bool isPng(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    char magic[8] = {};
    in.read(magic, 8);
    return in && std::string(magic, 8) == std::string("\x89PNG\r\n\x1a\n", 8);
}

TEST(PlughostDemo, RendersEveryProgramWritesPlotsAndTable) {
    ScratchDir dir;
    const RunResult run = runPlughost({"demo", dir.path});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const WavData input = readTestWav(dir.file("input.wav"));
    EXPECT_EQ(input.sampleRate, 44100);
    EXPECT_GE(input.audio.frames(), 2u * 44100u);

    int built = 0;
    for (const std::string& product : suitePlugins()) {
        if (!std::filesystem::exists(pluginPath(product))) {
            EXPECT_NE(run.err.find("skipping " + product), std::string::npos) << run.err;
            continue;
        }
        ++built;
        auto direct = openPlugin(product);
        for (int p = 0; p < direct->effect()->numPrograms; ++p) {
            char number[16];
            std::snprintf(number, sizeof number, "%02d", p);
            const std::string prefix = product + "-" + number + "-";
            int files = 0;
            for (const std::string& name : dir.entries())
                if (name.rfind(prefix, 0) == 0) {
                    ++files;
                    const WavData out = readTestWav(dir.file(name));
                    EXPECT_EQ(out.audio.frames(), input.audio.frames()) << name;
                    EXPECT_EQ(out.sampleRate, 44100) << name;
                }
            EXPECT_EQ(files, 1) << prefix;
            // Table row: plug-in, program number, program name.
            const std::string row = product + std::string(10 - std::min<size_t>(10, product.size()), ' ') + " " +
                                    std::string(4 - std::to_string(p).size(), ' ') + std::to_string(p) + "  " +
                                    direct->programNameIndexed(p);
            EXPECT_NE(run.out.find(row), std::string::npos) << row << "\n" << run.out;
        }
    }
    EXPECT_GT(built, 0);
    for (const char* plot : {"tarvel-responses", "marovex-bands", "kelbrin-curves", "oskwin-gains"}) {
        const std::string product = std::string(1, static_cast<char>(std::toupper(plot[0]))) +
                                    std::string(plot + 1, std::strchr(plot, '-'));
        if (!std::filesystem::exists(pluginPath(product))) continue;
        EXPECT_TRUE(isPng(dir.file(std::string(plot) + ".png"))) << plot;
    }
    std::ifstream summary(dir.file("summary.txt"));
    std::string firstLine;
    std::getline(summary, firstLine);
    EXPECT_NE(firstLine.find("ns/frame"), std::string::npos);
    EXPECT_NE(run.out.find(firstLine), std::string::npos);
    for (const std::string& name : dir.entries()) EXPECT_EQ(name.find(".partial-"), std::string::npos) << name;
}

}  // namespace
