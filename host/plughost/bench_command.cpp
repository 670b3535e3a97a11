// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// plughost bench PLUGIN...: processing cost of each plug-in on the same noise,
// best and median of several passes, and the median and 99th percentile of
// single blocks. With --automate, parameters move as under a host's
// automation: each one named (or every one) sweeps a 1 s triangle over 0..1,
// set before every block, and the sets are part of the time.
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
#include "decimal_option.h"
#include "host_error.h"
#include "hosted_plugin.h"
#include "plugin_locator.h"
#include "plugin_step.h"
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
    bool automate = false;
    std::vector<std::string> automated;  // names or indices; empty: every parameter
};

// The swept value at a frame: a triangle over 0..1 with a period of 1 s,
// rising from 0 at the start.
float sweepAt(size_t frame) {
    const double phase = std::fmod(static_cast<double>(frame) / kBenchRate, 1.0);
    return static_cast<float>(phase < 0.5 ? 2.0 * phase : 2.0 - 2.0 * phase);
}

// What a pass times: every block, with the automated parameters set before
// it (and that time counted with the block's).
struct Pass {
    double seconds = 0.0;
    std::vector<double> blockSeconds;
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

// One pass over the whole input.
Pass timedPass(HostedPlugin& plugin, const std::vector<int>& automated, const StereoBuffer& input,
               StereoBuffer& output) {
    using Clock = std::chrono::steady_clock;
    const size_t block = static_cast<size_t>(plugin.blockSize());
    Pass pass;
    pass.blockSeconds.reserve(input.frames() / block + 1);
    PluginInstance& instance = plugin.instance();
    const Clock::time_point begin = Clock::now();
    Clock::time_point blockBegin = begin;
    for (size_t start = 0; start < input.frames(); start += block) {
        const int32_t frames = static_cast<int32_t>(std::min(block, input.frames() - start));
        if (!automated.empty()) {
            const float value = sweepAt(start);
            PluginStep step(plugin.name(), "taking a parameter change");
            for (int index : automated) instance.setParameter(index, value);
        }
        plugin.process(input.left.data() + start, input.right.data() + start, output.left.data() + start,
                       output.right.data() + start, frames);
        const Clock::time_point blockEnd = Clock::now();
        pass.blockSeconds.push_back(std::chrono::duration<double>(blockEnd - blockBegin).count());
        blockBegin = blockEnd;
    }
    pass.seconds = std::chrono::duration<double>(blockBegin - begin).count();
    return pass;
}

// The value below which `share` of the sorted values lie (nearest rank).
double quantile(const std::vector<double>& sorted, double share) {
    const size_t rank = static_cast<size_t>(std::ceil(share * static_cast<double>(sorted.size())));
    return sorted[std::min(sorted.size() - 1, rank > 0 ? rank - 1 : 0)];
}

double median(const std::vector<double>& sorted) {
    const size_t n = sorted.size();
    return n % 2 ? sorted[n / 2] : 0.5 * (sorted[n / 2 - 1] + sorted[n / 2]);
}

// The indices --automate names in this plug-in (every one when it names none).
std::vector<int> automatedIndices(HostedPlugin& plugin, const BenchOptions& options) {
    std::vector<int> indices;
    if (!options.automate) return indices;
    if (options.automated.empty()) {
        for (int index = 0; index < plugin.parameterCount(); ++index) indices.push_back(index);
        return indices;
    }
    for (const std::string& name : options.automated)
        indices.push_back(resolveParameter(plugin.instance(), plugin.parameterCount(), name));
    return indices;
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
        automatedIndices(plugin, options);
    }

    const StereoBuffer input = benchNoise(static_cast<size_t>(options.seconds * kBenchRate));
    char line[256];
    std::snprintf(line, sizeof line, "%-28s %12s %12s %10s %10s %12s %12s  %s\n", "plug-in", "best ns/fr",
                  "median ns/fr", "best xRT", "median xRT", "block med us", "block p99 us", "output vs input");
    std::cout << line;
    for (size_t p = 0; p < paths.size(); ++p) {
        HostedPlugin plugin(paths[p], kBenchRate, options.block, ProcessLevel::Realtime);
        for (const std::string& note : plugin.channelNotes())
            std::cerr << "plughost: note: " << options.plugins[p] << ": " << note << "\n";
        applySetup(plugin, setup);
        const std::vector<int> automated = automatedIndices(plugin, options);
        plugin.resume();
        StereoBuffer output(input.frames());
        timedPass(plugin, automated, input, output);  // warm-up; its output is the one compared
        const double difference = largestDifference(input, output);
        std::vector<double> nsPerFrame;
        std::vector<double> blockSeconds;
        StereoBuffer scratch(input.frames());
        for (int pass = 0; pass < options.passes; ++pass) {
            const Pass timed = timedPass(plugin, automated, input, scratch);
            nsPerFrame.push_back(timed.seconds * 1e9 / static_cast<double>(input.frames()));
            blockSeconds.insert(blockSeconds.end(), timed.blockSeconds.begin(), timed.blockSeconds.end());
        }
        std::sort(nsPerFrame.begin(), nsPerFrame.end());
        std::sort(blockSeconds.begin(), blockSeconds.end());
        const double best = nsPerFrame.front();
        const double middle = median(nsPerFrame);
        const auto realTime = [](double ns) { return ns > 0.0 ? 1e9 / (ns * kBenchRate) : INFINITY; };
        char verdict[64];
        if (difference == 0.0)
            std::snprintf(verdict, sizeof verdict, "unchanged");
        else
            std::snprintf(verdict, sizeof verdict, "differs (largest %.1f dBFS)", toDecibels(difference));
        std::string name = options.plugins[p];
        if (name.size() > 28) name = "..." + name.substr(name.size() - 25);
        std::snprintf(line, sizeof line, "%-28s %12.2f %12.2f %10.0f %10.0f %12.2f %12.2f  %s\n", name.c_str(), best,
                      middle, realTime(best), realTime(middle), median(blockSeconds) * 1e6,
                      quantile(blockSeconds, 0.99) * 1e6, verdict);
        std::cout << line << std::flush;
    }
    std::cout << "(" << options.passes << " passes of " << options.seconds << " s of stereo noise at 44100 Hz, block "
              << options.block;
    if (options.automate)
        std::cout << "; " << (options.automated.empty() ? "every parameter" : "the parameters named")
                  << " swept 0..1..0 each second, set before every block";
    std::cout << ")\n";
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
    command->add_option("--block", options->block, "block size in frames")
        ->transform(decimalNumber(false))
        ->capture_default_str();
    command->add_option("--passes", options->passes, "timed passes after one warm-up pass")->capture_default_str();
    // Zero or more names after the flag: the plug-ins come before it.
    CLI::Option* automate = command->add_option(
        "--automate", options->automated,
        "[NAME_OR_INDEX...] sweep these parameters (default every one) as a 1 s triangle over 0..1, set before "
        "every block");
    automate->expected(0, -1);
    command->callback([options, automate] {
        options->automate = automate->count() > 0;
        // A bare --automate leaves one empty name behind.
        auto& names = options->automated;
        names.erase(std::remove(names.begin(), names.end(), std::string()), names.end());
        runBench(*options);
    });
}
