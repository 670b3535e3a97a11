// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// Denormal slowdown check for every plug-in: the cost of processing a tail
// decaying into silence (the input goes silent after a loud burst, so any
// feedback, filter or envelope state runs down through the subnormal range)
// against the cost of processing noise. The two times per frame should be
// close; a tail much slower than noise means subnormal numbers reach the
// per-sample arithmetic. Run: build/bench/denormal_tail_bench
#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "host_callback.h"
#include "plugin_library.h"

namespace {

constexpr int32_t kBlock = 512;
// Blocks of silence per tail before the burst is played again: about 30 s
// at 44100 Hz, long enough for every state to fall below the normal range.
constexpr int kTailBlocks = 2600;

class Instance {
public:
    explicit Instance(const std::string& product) {
        std::string error;
        library = PluginLibrary::load(std::string(SUITE_PLUGIN_DIR) + "/" + product + ".so", error);
        if (!library) throw std::runtime_error(error);
        effect = library->entry()(HostCallback::callback);
        if (!effect) throw std::runtime_error(product + ": main returned null");
        effect->dispatcher(effect, effOpen, 0, 0, nullptr, 0.0f);
        effect->dispatcher(effect, effSetSampleRate, 0, 0, nullptr, 44100.0f);
        effect->dispatcher(effect, effSetBlockSize, 0, kBlock, nullptr, 0.0f);
        effect->dispatcher(effect, effMainsChanged, 0, 1, nullptr, 0.0f);
        for (auto* channel : {&left, &right}) channel->assign(kBlock, 0.0f);
        for (auto* channel : {&outLeft, &outRight}) channel->assign(kBlock, 0.0f);
    }
    ~Instance() { effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f); }

    void fill(std::mt19937& random, float amplitude) {
        std::uniform_real_distribution<float> unit(-amplitude, amplitude);
        for (int32_t i = 0; i < kBlock; ++i) {
            left[static_cast<size_t>(i)] = unit(random);
            right[static_cast<size_t>(i)] = unit(random);
        }
    }
    std::pair<std::vector<float>, std::vector<float>> input() const { return {left, right}; }
    void restore(const std::pair<std::vector<float>, std::vector<float>>& block) {
        left = block.first;
        right = block.second;
    }
    void silence() {
        std::fill(left.begin(), left.end(), 0.0f);
        std::fill(right.begin(), right.end(), 0.0f);
    }
    void process() {
        float* in[2] = {left.data(), right.data()};
        float* out[2] = {outLeft.data(), outRight.data()};
        effect->processReplacing(effect, in, out, kBlock);
        benchmark::DoNotOptimize(outLeft.data());
        benchmark::DoNotOptimize(outRight.data());
    }

private:
    std::unique_ptr<PluginLibrary> library;
    AEffect* effect = nullptr;
    std::vector<float> left, right, outLeft, outRight;
};

void noise(benchmark::State& state, const std::string& product) {
    Instance fx(product);
    std::mt19937 random(1);
    fx.fill(random, 1.0f);
    for (auto _ : state) fx.process();
    state.SetItemsProcessed(state.iterations() * kBlock);
}

void decayingTail(benchmark::State& state, const std::string& product) {
    Instance fx(product);
    std::mt19937 random(1);
    fx.fill(random, 1.0f);
    const auto burst = fx.input();
    int block = 0;
    for (auto _ : state) {
        // The burst (timed too; 8 blocks in 2600) repeats one noise block
        // made before timing, so producing the input costs nothing here.
        if (block % kTailBlocks == 0) {
            fx.restore(burst);
        } else if (block % kTailBlocks == 8) {
            fx.silence();
        }
        fx.process();
        ++block;
    }
    state.SetItemsProcessed(state.iterations() * kBlock);
}

}  // namespace

int main(int argc, char** argv) {
    std::stringstream list(SUITE_BENCH_PLUGINS);
    std::string product;
    while (std::getline(list, product, ',')) {
        if (product.empty()) continue;
        benchmark::RegisterBenchmark((product + "/Noise").c_str(), noise, product)->MinTime(0.5);
        benchmark::RegisterBenchmark((product + "/DecayingTail").c_str(), decayingTail, product)
            ->Iterations(4 * kTailBlocks);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
