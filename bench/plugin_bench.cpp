// Cost of each whole plug-in driven through its descriptor by our host, as a
// DAW drives it: ns per stereo frame at 44100 Hz in 512-frame
// processReplacing calls, at the factory program and at a heavy setting.
// Run: build/bench/plugin_bench ("frame" is the time per stereo frame).
#include <benchmark/benchmark.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "bench_signal.h"
#include "plugin_instance.h"
#include "plugin_library.h"

namespace {

using Settings = std::vector<std::pair<int32_t, float>>;

void plugin(benchmark::State& state, const std::string& product, const Settings& settings) {
    std::string error;
    const auto library = PluginLibrary::load(std::string(SUITE_PLUGIN_DIR) + "/" + product + ".so", error);
    if (!library) throw std::runtime_error(error);
    const auto fx = PluginInstance::create(*library);
    if (!fx) throw std::runtime_error(product + ": main returned null");
    fx->start(44100.0f, kBenchBlock);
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

// Heavy settings by parameter index (see each plug-in's parameter table).
// Tarvel: resonance 1 (Q 8), cutoff 0.3 (about 550 Hz).
const Settings kTarvelHighQ = {{2, 1.0f}, {3, 0.3f}};
// Kelbrin: threshold -30 dB, 9:1, attack 0.2 ms, half soft knee, ARC on.
const Settings kKelbrinHard = {{1, 0.5f}, {2, 0.9f}, {3, 0.001f}, {5, 0.5f}, {6, 1.0f}};
// Marovex: four sine taps on both bands, strong feedback, full range, wet.
const Settings kMarovexHeaviest = {{1, 1.0f}, {3, 0.9f},  {4, 1.0f},  {5, 1.0f},  {7, 1.0f},
                                   {9, 1.0f}, {11, 0.9f}, {12, 1.0f}, {13, 1.0f}, {15, 1.0f}};
// Pindrel: 63 frames of delay (its factory program passes the input through).
const Settings kPindrelDelay = {{0, 0.5f}};
// Oskwin: auto-pan with a square LFO 2 blended in.
const Settings kOskwinPanning = {{2, 0.9f}, {8, 1.0f}};
// DurnaVell: "M->S"-like, the longest left delay.
const Settings kDurnaVellLongDelay = {{1, 0.0f}};

BENCHMARK_CAPTURE(plugin, Tarvel_factory, "Tarvel", Settings{});
BENCHMARK_CAPTURE(plugin, Tarvel_highQ, "Tarvel", kTarvelHighQ);
BENCHMARK_CAPTURE(plugin, Kelbrin_factory, "Kelbrin", Settings{});
BENCHMARK_CAPTURE(plugin, Kelbrin_hardArc, "Kelbrin", kKelbrinHard);
BENCHMARK_CAPTURE(plugin, Marovex_factory, "Marovex", Settings{});
BENCHMARK_CAPTURE(plugin, Marovex_heaviest, "Marovex", kMarovexHeaviest);
BENCHMARK_CAPTURE(plugin, Pindrel_factory, "Pindrel", Settings{});
BENCHMARK_CAPTURE(plugin, Pindrel_delay63, "Pindrel", kPindrelDelay);
BENCHMARK_CAPTURE(plugin, Oskwin_factory, "Oskwin", Settings{});
BENCHMARK_CAPTURE(plugin, Oskwin_panning, "Oskwin", kOskwinPanning);
BENCHMARK_CAPTURE(plugin, DurnaVell_factory, "DurnaVell", Settings{});
BENCHMARK_CAPTURE(plugin, DurnaVell_longDelay, "DurnaVell", kDurnaVellLongDelay);

}  // namespace

BENCHMARK_MAIN();
