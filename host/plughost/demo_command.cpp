// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// plughost demo [OUTDIR]: the built-in material through every factory
// program of every plug-in of ours, one showcase render each that shows
// what the plug-in is for, the plots, and a summary table.
#include <CLI/CLI.hpp>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>

#include "audio_file.h"
#include "commands.h"
#include "demo_material.h"
#include "demo_showcase.h"
#include "host_error.h"
#include "offline_render.h"
#include "output_folder.h"
#include "plugin_locator.h"
#include "signal_stats.h"
#include "suite_plots.h"

namespace fs = std::filesystem;

namespace {

constexpr int32_t kDemoBlock = 512;

// "M->S" becomes "m-s": safe in every file system.
std::string fileSafe(const std::string& name) {
    std::string result;
    for (unsigned char c : name) {
        if (std::isalnum(c))
            result += static_cast<char>(std::tolower(c));
        else if (!result.empty() && result.back() != '-')
            result += '-';
    }
    while (!result.empty() && result.back() == '-') result.pop_back();
    return result.empty() ? "program" : result;
}

std::string decibels(double level) {
    if (level <= 0.0) return "-inf";
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", toDecibels(level));
    return text;
}

std::string tableRow(const std::string& plugin, const std::string& program, const std::string& name,
                     const std::string& inPeak, const std::string& inRms, const std::string& outPeak,
                     const std::string& outRms, const std::string& latency, const std::string& ns,
                     const std::string& realTime) {
    char line[256];
    std::snprintf(line, sizeof line, "%-10s %4s  %-24s %8s %8s %9s %8s %8s %9s %9s\n", plugin.c_str(), program.c_str(),
                  name.c_str(), inPeak.c_str(), inRms.c_str(), outPeak.c_str(), outRms.c_str(), latency.c_str(),
                  ns.c_str(), realTime.c_str());
    return line;
}

void runDemo(const std::string& outDir) {
    std::error_code error;
    fs::create_directories(outDir, error);
    if (error || !fs::is_directory(outDir)) throw folderError(outDir, error);

    const StereoBuffer material = demoMaterial();
    writeWavFile((fs::path(outDir) / "input.wav").string(), material, kDemoSampleRate);
    const SignalLevels inLevels = measureLevels(material);

    std::string table = tableRow("plug-in", "prog", "name", "in peak", "in RMS", "out peak", "out RMS", "latency",
                                 "ns/frame", "x realtime");
    table += tableRow("", "", "", "dBFS", "dBFS", "dBFS", "dBFS", "samples", "", "");
    int wavs = 0;
    for (const std::string& product : suitePlugins()) {
        const std::string path = suitePluginPath(product);
        if (!fs::exists(path, error)) {
            std::cerr << "plughost: note: skipping " << product << ": not built (" << path << ")\n";
            continue;
        }
        const int32_t programs = HostedPlugin(path, kDemoSampleRate, kDemoBlock).programCount();
        for (int32_t program = 0; program < programs; ++program) {
            std::string name;
            RenderResult result;
            int32_t latency = 0;
            {  // closed before its file is written
                HostedPlugin plugin(path, kDemoSampleRate, kDemoBlock);
                plugin.selectProgram(program);
                name = plugin.instance().programName();
                plugin.resume();
                result = renderOffline(plugin, material, RenderJob{});
                latency = plugin.latency();
            }
            char number[16];
            std::snprintf(number, sizeof number, "%02d", program);
            const std::string file = product + "-" + number + "-" + fileSafe(name) + ".wav";
            writeWavFile((fs::path(outDir) / file).string(), result.audio, kDemoSampleRate);
            ++wavs;

            const SignalLevels outLevels = measureLevels(result.audio);
            char ns[32] = "-", realTime[32] = "-";
            if (result.processSeconds > 0.0) {
                std::snprintf(ns, sizeof ns, "%.1f", result.processSeconds * 1e9 / result.framesProcessed);
                std::snprintf(realTime, sizeof realTime, "%.0f",
                              result.framesProcessed / static_cast<double>(kDemoSampleRate) / result.processSeconds);
            }
            table += tableRow(product, std::to_string(program), name, decibels(inLevels.peak), decibels(inLevels.rms),
                              decibels(outLevels.peak), decibels(outLevels.rms), std::to_string(latency), ns, realTime);
        }
    }

    int plots = 0;
    for (const SuitePlot& plot : suitePlots()) {
        if (!fs::exists(suitePluginPath(plot.product), error)) {
            std::cerr << "plughost: note: skipping the " << plot.product << " plot: not built\n";
            continue;
        }
        plots += static_cast<int>(plot.draw(outDir).size());
    }

    std::error_code ignored;
    const fs::path self = fs::read_symlink("/proc/self/exe", ignored);
    table += renderShowcases(outDir, self.empty() ? "plughost" : self.string(), wavs, plots);

    writeTextFile((fs::path(outDir) / "summary.txt").string(), table);
    std::cout << table << "\nwrote input.wav, " << wavs << " rendered WAV files, " << plots
              << " plot files and summary.txt to " << outDir << "\n";
}

}  // namespace

void addDemoCommand(CLI::App& app) {
    auto outDir = std::make_shared<std::string>("out");
    CLI::App* command = app.add_subcommand(
        "demo", "Render built-in material through every factory program of our plug-ins, with plots and a table");
    command->add_option("OUTDIR", *outDir, "folder for the WAV files, plots and summary.txt")->capture_default_str();
    command->callback([outDir] { runDemo(*outDir); });
}
