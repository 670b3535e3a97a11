// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// How an engine case drives its engine over the shared noise block, a frame
// or a whole block per call, and reports the time per stereo frame. The
// engine cases live with their plug-ins, in plugins/*/bench/*.cpp.
#pragma once

#include <benchmark/benchmark.h>

#include "bench_signal.h"

// Runs `frame(inL, inR, outL, outR)` over every frame of the noise block per
// iteration.
template <class Frame>
void runFrameByFrame(benchmark::State& state, Frame frame) {
    const BenchNoise& noise = BenchNoise::block();
    float outL[kBenchBlock];
    float outR[kBenchBlock];
    for (auto _ : state) {
        for (int32_t i = 0; i < kBenchBlock; ++i) frame(noise.left[i], noise.right[i], outL[i], outR[i]);
        benchmark::DoNotOptimize(outL);
        benchmark::DoNotOptimize(outR);
        benchmark::ClobberMemory();
    }
    reportPerFrame(state);
}

// Runs `run(inL, inR, outL, outR, frames)` over the whole noise block per
// iteration, as the plug-ins drive engines that work a block at a time.
template <class Run>
void runWholeBlocks(benchmark::State& state, Run run) {
    const BenchNoise& noise = BenchNoise::block();
    float outL[kBenchBlock];
    float outR[kBenchBlock];
    for (auto _ : state) {
        run(noise.left, noise.right, outL, outR, kBenchBlock);
        benchmark::DoNotOptimize(outL);
        benchmark::DoNotOptimize(outR);
        benchmark::ClobberMemory();
    }
    reportPerFrame(state);
}
