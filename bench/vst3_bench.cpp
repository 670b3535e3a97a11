// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// The VST 2.x and VST3 editions of each plug-in side by side, per stereo
// frame: the VST 2.x library through its descriptor, the VST3 bundle through
// our VST3 test host (its process called directly on the benchmark's thread),
// both at the plug-in's first factory program, 512-frame blocks at 44100 Hz,
// and both again with every parameter set before every block (a queue point
// at offset 0 for VST3). The VST3 edition should cost no more than the VST
// 2.x edition, within 5 %.
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench_plugin.h"
#include "bench_signal.h"
#include "vst3_host.h"

namespace {

void vst2(benchmark::State& state, const std::string& product, bool automated) {
    const BenchPlugin plugin = startBenchPlugin(product);
    std::vector<int32_t> rows;
    if (automated)
        for (int32_t i = 0; i < plugin.instance->effect()->numParams; ++i) rows.push_back(i);
    timeBlocks(state, *plugin.instance, rows);
}

void vst3(benchmark::State& state, const std::string& product, bool automated) {
    const Vst3Module module(std::string(SUITE_VST3_DIR) + "/" + product + ".vst3");
    if (!module.loaded()) throw std::runtime_error(module.error());
    Vst3Plugin fx(module, kBenchRate, kBenchBlock);
    if (!fx.ok()) throw std::runtime_error(product + ": " + fx.failure());
    // The rows are the parameters with IDs below the VST 2.x count.
    const int32_t rows = startBenchPlugin(product).instance->effect()->numParams;
    std::vector<QueuePoint> points;
    if (automated)
        for (int32_t i = 0; i < rows; ++i) points.push_back({static_cast<uint32_t>(i), 0, 0.0});
    // The host's side built once: process is called as a host calls it.
    HostParameterChanges changes(points);
    const BenchNoise& noise = BenchNoise::block();
    float outL[kBenchBlock];
    float outR[kBenchBlock];
    int64_t frame = 0;
    for (auto _ : state) {
        if (automated) {
            changes.setAllValues(sweepAt(frame));
            frame += kBenchBlock;
        }
        fx.process(noise.left, noise.right, outL, outR, kBenchBlock, changes);
        benchmark::DoNotOptimize(outL);
        benchmark::DoNotOptimize(outR);
        benchmark::ClobberMemory();
    }
    reportPerFrame(state);
}

}  // namespace

int main(int argc, char** argv) {
    std::istringstream products(SUITE_BENCH_VST3_PLUGINS);
    for (std::string product; std::getline(products, product, ',');) {
        for (bool automated : {false, true}) {
            const std::string suffix = automated ? "_automated" : "";
            benchmark::RegisterBenchmark(("edition/" + product + "_vst2" + suffix).c_str(), vst2, product, automated);
            benchmark::RegisterBenchmark(("edition/" + product + "_vst3" + suffix).c_str(), vst3, product, automated);
        }
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
