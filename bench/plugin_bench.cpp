// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// Cost of each whole plug-in driven through its descriptor by our host, as a
// DAW drives it: ns per stereo frame at 44100 Hz in 512-frame
// processReplacing calls, at the factory program and at a heavy setting, and
// with parameters moving (a set before every block, as automation does).
// Run: build/bench/plugin_bench ("frame" is the time per stereo frame).
// The rows come from each plug-in's bench/plugin_bench.txt (see
// plugin_cases.h).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <exception>
#include <iostream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench_plugin.h"
#include "bench_signal.h"
#include "plugin_cases.h"
#include "plugin_instance.h"
#include "plugin_library.h"

namespace {

void plugin(benchmark::State& state, const PluginCase& row) {
    const std::string& product = row.product;
    const BenchPlugin plugin = startBenchPlugin(product);
    PluginInstance* fx = plugin.instance.get();
    for (const auto& [index, value] : row.settings) fx->setParameter(index, value);
    std::vector<int32_t> automated = row.automated;
    if (row.automate && automated.empty())
        for (int32_t index = 0; index < fx->effect()->numParams; ++index) automated.push_back(index);
    timeBlocks(state, *fx, automated);
}

}  // namespace

int main(int argc, char** argv) {
    try {
        for (const PluginCase& row : readPluginCases(SUITE_PLUGIN_FOLDERS)) {
            benchmark::RegisterBenchmark(("plugin/" + row.product + "_" + row.name).c_str(), plugin, row);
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
