// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// The two editions of each plug-in side by side, per stereo frame: the VST
// 2.x library through its descriptor and the LV2 bundle through liblilv,
// both at the plug-in's first factory program (the LV2 ports at their
// defaults), 512-frame blocks at 44100 Hz. The LV2 edition should cost no
// more than the VST 2.x edition, within noise.
#include <functional>
#include <sstream>
#include <string>

#include "bench_edition.h"
#include "bench_signal.h"

namespace {

void edition(benchmark::State& state, const std::function<std::unique_ptr<BenchEdition>()>& open) {
    const std::unique_ptr<BenchEdition> fx = open();
    const BenchNoise& noise = BenchNoise::block();
    float outL[kBenchBlock];
    float outR[kBenchBlock];
    for (auto _ : state) {
        fx->run(noise.left, noise.right, outL, outR, kBenchBlock);
        benchmark::DoNotOptimize(outL);
        benchmark::DoNotOptimize(outR);
        benchmark::ClobberMemory();
    }
    reportPerFrame(state);
}

}  // namespace

int main(int argc, char** argv) {
    std::istringstream products(SUITE_LV2_BUNDLES);
    for (std::string product; std::getline(products, product, ',');) {
        benchmark::RegisterBenchmark(("edition/" + product + "_vst2").c_str(), edition,
                                     [product] { return openVst2Edition(product); });
        benchmark::RegisterBenchmark(("edition/" + product + "_lv2").c_str(), edition,
                                     [product] { return openLv2Edition(product); });
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
