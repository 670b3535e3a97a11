// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// One of our built plug-ins (SUITE_PLUGIN_DIR), loaded and started at the
// benchmarks' rate and block size, as a host would.
#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench_signal.h"
#include "plugin_instance.h"
#include "plugin_library.h"

struct BenchPlugin {
    std::unique_ptr<PluginLibrary> library;
    std::unique_ptr<PluginInstance> instance;  // closed before the library unloads
};

inline BenchPlugin startBenchPlugin(const std::string& product) {
    BenchPlugin plugin;
    std::string error;
    plugin.library = PluginLibrary::load(std::string(SUITE_PLUGIN_DIR) + "/" + product + ".so", error);
    if (!plugin.library) throw std::runtime_error(error);
    plugin.instance = PluginInstance::create(*plugin.library);
    if (!plugin.instance) throw std::runtime_error(product + ": main returned null");
    plugin.instance->start(kBenchRate, kBenchBlock);
    return plugin;
}

// Times the plug-in's processReplacing on the benchmark noise, block after
// block, setting the `automated` parameters to the sweep before every block.
inline void timeBlocks(benchmark::State& state, PluginInstance& fx, const std::vector<int32_t>& automated = {}) {
    const BenchNoise& noise = BenchNoise::block();
    float outL[kBenchBlock];
    float outR[kBenchBlock];
    int64_t frame = 0;
    for (auto _ : state) {
        if (!automated.empty()) {
            const float value = sweepAt(frame);
            for (int32_t index : automated) fx.setParameter(index, value);
            frame += kBenchBlock;
        }
        fx.processReplacing(noise.left, noise.right, outL, outR, kBenchBlock);
        benchmark::DoNotOptimize(outL);
        benchmark::DoNotOptimize(outR);
        benchmark::ClobberMemory();
    }
    reportPerFrame(state);
}
