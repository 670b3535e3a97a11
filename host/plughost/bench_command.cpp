// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// plughost bench PLUGIN...: processing cost of each plug-in on the same noise,
// best and median of several passes.
#include <CLI/CLI.hpp>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "commands.h"
#include "host_error.h"
#include "hosted_plugin.h"
#include "plugin_locator.h"
#include "preset_transfer.h"
#include "signal_stats.h"

namespace {

constexpr double kBenchRate = 44100.0;

struct BenchOptions {
    std::vector<std::string> plugins;
    std::vector<std::string> settings;
    std::string preset;
    double seconds = 5.0;
    int block = 512;
    int passes = 5;
};

// Stereo noise at about -12 dBFS, the same for every plug-in.
StereoBuffer benchNoise(size_t frames) {
    StereoBuffer noise(frames);
    uint64_t state = 0x9E3779B97F4A7C15ULL;
    for (size_t i = 0; i < frames; ++i)
        for (float* sample : {&noise.left[i], &noise.right[i]}) {
            state = state * 6364136223846793005ULL + 1442695040888963407ULL;
            *sample = static_cast<float>(static_cast<double>(state >> 11) / 9007199254740992.0 - 0.5) * 0.5f;
        }
    return noise;
}

// One pass over the whole input; returns the seconds spent processing.
double timedPass(HostedPlugin& plugin, const StereoBuffer& input, StereoBuffer& output) {
    using Clock = std::chrono::steady_clock;
    const size_t block = static_cast<size_t>(plugin.blockSize());
    const Clock::time_point begin = Clock::now();
    for (size_t start = 0; start < input.frames(); start += block) {
        const int32_t frames = static_cast<int32_t>(std::min(block, input.frames() - start));
        plugin.process(input.left.data() + start, input.right.data() + start, output.left.data() + start,
                       output.right.data() + start, frames);
    }
    return std::chrono::duration<double>(Clock::now() - begin).count();
}

void runBench(const BenchOptions& options) {
    if (!std::isfinite(options.seconds) || options.seconds <= 0.0 || options.seconds > 600.0)
        throw HostError("--seconds must be above 0 and at most 600");
    if (options.block < 1 || options.block > 1 << 20) throw HostError("--block must be 1..1048576 frames");
    if (options.passes < 1 || options.passes > 1000) throw HostError("--passes must be 1..1000");
    if (options.seconds * kBenchRate < 1.0) {
        char text[96];
        std::snprintf(text, sizeof text, "--seconds %g is less than one frame at 44100 Hz", options.seconds);
        throw HostError(text);
    }
    std::vector<ParameterSetting> settings;
    for (const std::string& text : options.settings) settings.push_back(parseParameterSetting(text));
    std::vector<std::string> paths;
    for (const std::string& plugin : options.plugins) paths.push_back(resolvePlugin(plugin));
    // Every plug-in must load and take every setting before any timing starts.
    const PluginSetup setup{"", options.preset, settings};
    for (const std::string& path : paths) {
        HostedPlugin plugin(path, kBenchRate, options.block);
        applySetup(plugin, setup);
    }

    const StereoBuffer input = benchNoise(static_cast<size_t>(options.seconds * kBenchRate));
    char line[256];
    std::snprintf(line, sizeof line, "%-28s %12s %12s %10s %10s  %s\n", "plug-in", "best ns/fr", "median ns/fr",
                  "best xRT", "median xRT", "output vs input");
    std::cout << line;
    for (size_t p = 0; p < paths.size(); ++p) {
        HostedPlugin plugin(paths[p], kBenchRate, options.block, ProcessLevel::Realtime);
        for (const std::string& note : plugin.channelNotes())
            std::cerr << "plughost: note: " << options.plugins[p] << ": " << note << "\n";
        applySetup(plugin, setup);
        plugin.resume();
        StereoBuffer output(input.frames());
        timedPass(plugin, input, output);  // warm-up; its output is the one compared
        const double difference = largestDifference(input, output);
        std::vector<double> nsPerFrame;
        StereoBuffer scratch(input.frames());
        for (int pass = 0; pass < options.passes; ++pass)
            nsPerFrame.push_back(timedPass(plugin, input, scratch) * 1e9 / static_cast<double>(input.frames()));
        std::sort(nsPerFrame.begin(), nsPerFrame.end());
        const double best = nsPerFrame.front();
        const double median = nsPerFrame.size() % 2
                                  ? nsPerFrame[nsPerFrame.size() / 2]
                                  : 0.5 * (nsPerFrame[nsPerFrame.size() / 2 - 1] + nsPerFrame[nsPerFrame.size() / 2]);
        const auto realTime = [](double ns) { return ns > 0.0 ? 1e9 / (ns * kBenchRate) : INFINITY; };
        char verdict[64];
        if (difference == 0.0)
            std::snprintf(verdict, sizeof verdict, "unchanged");
        else
            std::snprintf(verdict, sizeof verdict, "differs (largest %.1f dBFS)", toDecibels(difference));
        std::string name = options.plugins[p];
        if (name.size() > 28) name = "..." + name.substr(name.size() - 25);
        std::snprintf(line, sizeof line, "%-28s %12.2f %12.2f %10.0f %10.0f  %s\n", name.c_str(), best, median,
                      realTime(best), realTime(median), verdict);
        std::cout << line << std::flush;
    }
    std::cout << "(" << options.passes << " passes of " << options.seconds << " s of stereo noise at 44100 Hz, block "
              << options.block << ")\n";
}

}  // namespace

void addBenchCommand(CLI::App& app) {
    auto options = std::make_shared<BenchOptions>();
    CLI::App* command =
        app.add_subcommand("bench", "Time plug-ins: ns per stereo frame and times real time, best and median");
    command->add_option("PLUGIN", options->plugins, "paths to VST 2.x .so files or names of our plug-ins")->required();
    command->add_option("--set", options->settings, "NAME_OR_INDEX=VALUE set on every plug-in benched")
        ->expected(1)
        ->allow_extra_args(false)
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
    command->add_option("--preset", options->preset,
                        "FILE: a .fxp or .fxb loaded into every plug-in benched (before --set)");
    command->add_option("--seconds", options->seconds, "seconds of audio per pass")->capture_default_str();
    command->add_option("--block", options->block, "block size in frames")->capture_default_str();
    command->add_option("--passes", options->passes, "timed passes after one warm-up pass")->capture_default_str();
    command->callback([options] { runBench(*options); });
}
