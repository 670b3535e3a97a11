// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// The VST 2.x and CLAP editions of each plug-in side by side, per stereo
// frame: the VST 2.x library through its descriptor, the .clap through our
// CLAP host (its process called directly on the benchmark's thread), both at the
// plug-in's first factory program, 512-frame blocks at 44100 Hz, and both
// again with every parameter set before every block (a parameter event at
// frame 0 for CLAP). The CLAP edition should cost no more than the VST 2.x
// edition, within 5 %.
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench_plugin.h"
#include "bench_signal.h"
#include "clap_test_host.h"

namespace {

void vst2(benchmark::State& state, const std::string& product, bool automated) {
    const BenchPlugin plugin = startBenchPlugin(product);
    std::vector<int32_t> rows;
    if (automated)
        for (int32_t i = 0; i < plugin.instance->effect()->numParams; ++i) rows.push_back(i);
    timeBlocks(state, *plugin.instance, rows);
}

void clap(benchmark::State& state, const std::string& product, bool automated) {
    std::string error;
    const auto library = ClapLibrary::open(std::string(SUITE_CLAP_DIR) + "/" + product + ".clap", error);
    if (!library) throw std::runtime_error(error);
    ClapHost host(false);
    {
        ClapInstance fx(host, *library);
        if (!fx.initialised() || !fx.activate(kBenchRate, kBenchBlock, kBenchBlock))
            throw std::runtime_error(product + ": no active CLAP plug-in");
        const uint32_t rows = fx.paramCount() - 1;  // the rows, not the bypass
        const BenchNoise& noise = BenchNoise::block();
        float outL[kBenchBlock];
        float outR[kBenchBlock];
        // The host's side built once: process is called as a host calls it.
        EventLists lists;
        if (automated) {
            std::vector<HostEvent> events;
            for (uint32_t i = 0; i < rows; ++i) events.push_back(HostEvent::parameter(0, i, 0.0));
            lists.set(events);
        }
        const ProcessCall call(noise.left, noise.right, outL, outR, kBenchBlock, lists);
        const clap_plugin_t* plugin = fx.get();
        int64_t frame = 0;
        for (auto _ : state) {
            if (automated) {
                const float value = sweepAt(frame);
                for (uint32_t i = 0; i < rows; ++i) lists.setValue(i, value);
                frame += kBenchBlock;
            }
            plugin->process(plugin, &call.process);
            benchmark::DoNotOptimize(outL);
            benchmark::DoNotOptimize(outR);
            benchmark::ClobberMemory();
        }
        reportPerFrame(state);
    }
}

}  // namespace

int main(int argc, char** argv) {
    std::istringstream products(SUITE_CLAP_PLUGINS);
    for (std::string product; std::getline(products, product, ',');) {
        for (bool automated : {false, true}) {
            const std::string suffix = automated ? "_automated" : "";
            benchmark::RegisterBenchmark(("edition/" + product + "_vst2" + suffix).c_str(), vst2, product, automated);
            benchmark::RegisterBenchmark(("edition/" + product + "_clap" + suffix).c_str(), clap, product, automated);
        }
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
