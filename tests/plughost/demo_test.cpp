// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// demo renders every factory program of every built plug-in of ours, writes
// the plots and prints one table row per rendering.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "plughost_run.h"
#include "plugin_locator.h"
#include "plugin_under_test.h"
#include "signal_stats.h"
#include "suite_plots.h"
#include "text_case.h"

namespace {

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
    // Every plot the build registers: the demo writes each figure that
    // `plughost plot` draws for a built plug-in.
    ScratchDir plots;
    const RunResult plotRun = runPlughost({"plot", plots.path});
    ASSERT_EQ(plotRun.exitCode, 0) << plotRun.err;
    const std::vector<std::string> figures = plots.entries();
    EXPECT_FALSE(suitePlots().empty());
    for (const SuitePlot& plot : suitePlots()) {
        if (!std::filesystem::exists(pluginPath(plot.product))) continue;
        const std::string prefix = lowerCase(plot.product) + "-";
        int pngs = 0;
        for (const std::string& name : figures) {
            if (name.rfind(prefix, 0) != 0 || name.size() < 4 || name.compare(name.size() - 4, 4, ".png") != 0)
                continue;
            ++pngs;
            EXPECT_TRUE(isPng(dir.file(name))) << plot.product << ": the demo did not write " << name;
        }
        EXPECT_GT(pngs, 0) << plot.product << "'s plot drew no figure";
    }
    std::ifstream summary(dir.file("summary.txt"));
    std::string firstLine;
    std::getline(summary, firstLine);
    EXPECT_NE(firstLine.find("ns/frame"), std::string::npos);
    EXPECT_NE(run.out.find(firstLine), std::string::npos);
    for (const std::string& name : dir.entries()) EXPECT_EQ(name.find(".partial-"), std::string::npos) << name;
}

// Each built plug-in has a showcase render that changes the material, and
// summary.txt holds the command that repeats it: run as printed, it gives the
// same samples. Kelbrin's lowers the drums, with its gain-reduction plot.
TEST(PlughostDemo, ShowcasesAreRepeatedByTheirPrintedCommands) {
    ScratchDir dir;
    const RunResult run = runPlughost({"demo", dir.path});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    std::ifstream summaryFile(dir.file("summary.txt"));
    const std::string summary((std::istreambuf_iterator<char>(summaryFile)), std::istreambuf_iterator<char>());
    const WavData input = readTestWav(dir.file("input.wav"));
    int shown = 0;
    for (const std::string& product : suitePlugins()) {
        if (!std::filesystem::exists(pluginPath(product))) continue;
        ++shown;
        const std::string file = dir.file(product + "-showcase.wav");
        const WavData showcase = readTestWav(file);
        ASSERT_EQ(showcase.audio.frames(), input.audio.frames()) << product;
        EXPECT_GT(largestDifference(showcase.audio, input.audio), 0.01) << product << "'s showcase changes nothing";
        // The command line: the line of summary.txt that renders into this file.
        const size_t at = summary.find(" render " + product + " ");
        ASSERT_NE(at, std::string::npos) << product << "\n" << summary;
        const size_t begin = summary.rfind('\n', at) + 1, end = summary.find('\n', at);
        const std::string command = summary.substr(begin, end - begin);
        ASSERT_NE(command.find(file), std::string::npos) << command;
        std::filesystem::rename(file, file + ".demo");
        ASSERT_EQ(std::system((command + " 2>/dev/null").c_str()), 0) << command;
        const WavData again = readTestWav(file);
        EXPECT_EQ(again.audio.left, showcase.audio.left) << command;
        EXPECT_EQ(again.audio.right, showcase.audio.right) << command;
    }
    EXPECT_GT(shown, 0);
    // DurnaVell's widens: the side signal gains on the mid by more than 3 dB.
    if (std::filesystem::exists(pluginPath("DurnaVell"))) {
        const auto sideOverMid = [](const StereoBuffer& a) {
            double mid = 0, side = 0;
            for (size_t i = 0; i < a.frames(); ++i) {
                mid += std::pow(a.left[i] + a.right[i], 2.0);
                side += std::pow(a.left[i] - a.right[i], 2.0);
            }
            return 10 * std::log10(side / mid);
        };
        EXPECT_GT(sideOverMid(readTestWav(dir.file("DurnaVell-showcase.wav")).audio), sideOverMid(input.audio) + 3.0);
    }
    if (!std::filesystem::exists(pluginPath("Kelbrin"))) return;
    EXPECT_TRUE(isPng(dir.file("kelbrin-gain-reduction.png")));
    // The first second is drums: the compressor's output is well below its input there.
    const StereoBuffer out = readTestWav(dir.file("Kelbrin-showcase.wav")).audio;
    double inSum = 0, outSum = 0;
    for (size_t i = 0; i < 44100; ++i) {
        inSum += double(input.audio.left[i]) * input.audio.left[i];
        outSum += double(out.left[i]) * out.left[i];
    }
    EXPECT_LT(10 * std::log10(outSum / inSum), -6.0);
}

}  // namespace
