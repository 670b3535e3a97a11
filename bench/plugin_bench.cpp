// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// Cost of each whole plug-in driven through its descriptor by our host, as a
// DAW drives it: ns per stereo frame at 44100 Hz in 512-frame
// processReplacing calls, at the factory program and at a heavy setting.
// Run: build/bench/plugin_bench ("frame" is the time per stereo frame).
// The rows come from each plug-in's bench/plugin_bench.txt (see
// plugin_cases.h).
#include <benchmark/benchmark.h>

#include <exception>
#include <iostream>
#include <memory>
#include <stdexcept>
#include <string>

#include "bench_signal.h"
#include "plugin_cases.h"
#include "plugin_instance.h"
#include "plugin_library.h"

namespace {

void plugin(benchmark::State& state, const std::string& product, const PluginSettings& settings) {
    std::string error;
    const auto library = PluginLibrary::load(std::string(SUITE_PLUGIN_DIR) + "/" + product + ".so", error);
    if (!library) throw std::runtime_error(error);
    const auto fx = PluginInstance::create(*library);
    if (!fx) throw std::runtime_error(product + ": main returned null");
    fx->start(kBenchRate, kBenchBlock);
    for (const auto& [index, value] : settings) fx->setParameter(index, value);

    const BenchNoise& noise = BenchNoise::block();
    float outL[kBenchBlock];
    float outR[kBenchBlock];
    for (auto _ : state) {
        fx->processReplacing(noise.left, noise.right, outL, outR, kBenchBlock);
        benchmark::DoNotOptimize(outL);
        benchmark::DoNotOptimize(outR);
        benchmark::ClobberMemory();
    }
    reportPerFrame(state);
}

}  // namespace

int main(int argc, char** argv) {
    try {
        for (const PluginCase& row : readPluginCases(SUITE_PLUGIN_FOLDERS)) {
            benchmark::RegisterBenchmark(("plugin/" + row.product + "_" + row.name).c_str(), plugin, row.product,
                                         row.settings);
        }
    } catch (const std::exception& e) {
        std::cerr << e.what() << "\n";
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
