// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// Every edition of each plug-in side by side, per stereo frame: the VST 2.x
// library through its descriptor, the LV2 bundle through liblilv, the .clap
// and the VST3 bundle through our own hosts (their process called directly
// on the benchmark's thread), each at the plug-in's first factory program
// (LV2: its ports at their defaults), 512-frame blocks at 44100 Hz; then,
// where the format automates stored values, again with every row moved
// before every block along a 1 s triangle (VST 2.x: setParameter; CLAP: an
// event at frame 0; VST3: a queue point at offset 0). Each edition should
// cost no more than the VST 2.x edition, within 5 %.
#include <functional>
#include <sstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "bench_edition.h"
#include "bench_signal.h"

namespace {

using Opener = std::function<std::unique_ptr<BenchEdition>(const std::string&)>;

void timeEdition(benchmark::State& state, const Opener& open, const std::string& product, bool automated) {
    const std::unique_ptr<BenchEdition> fx = open(product);
    const BenchNoise& noise = BenchNoise::block();
    float outL[kBenchBlock];
    float outR[kBenchBlock];
    int64_t frame = 0;
    for (auto _ : state) {
        if (automated) {
            fx->setEveryRow(sweepAt(frame));
            frame += kBenchBlock;
        }
        fx->run(noise.left, noise.right, outL, outR, kBenchBlock);
        benchmark::DoNotOptimize(outL);
        benchmark::DoNotOptimize(outR);
        benchmark::ClobberMemory();
    }
    reportPerFrame(state);
}

}  // namespace

int main(int argc, char** argv) {
    // name, how to open it, whether it automates stored values
    const std::vector<std::tuple<std::string, Opener, bool>> editions = {
        {"vst2", openVst2Edition, true},
#if defined(SUITE_LV2_DIR)
        {"lv2", openLv2Edition, false},
#endif
#if defined(SUITE_CLAP_DIR)
        {"clap", openClapEdition, true},
#endif
#if defined(SUITE_VST3_DIR)
        {"vst3", openVst3Edition, true},
#endif
    };
    std::istringstream products(SUITE_BENCH_PLUGINS);
    for (std::string product; std::getline(products, product, ',');) {
        for (bool automated : {false, true}) {
            for (const auto& [name, open, automates] : editions) {
                if (automated && !automates) continue;
                const std::string title = "edition/" + product + "_" + name + (automated ? "_automated" : "");
                benchmark::RegisterBenchmark(title.c_str(), timeEdition, open, product, automated);
            }
        }
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
