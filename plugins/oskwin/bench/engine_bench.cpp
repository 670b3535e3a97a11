// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// Oskwin's LFO alone, one of the engine_bench cases: rendered a block at a
// time, as the plug-in does, with the block's input scaled by it so the
// values are used.
#include <benchmark/benchmark.h>

#include "engine_run.h"
#include "wave_lfo.h"

namespace {

void waveLfo(benchmark::State& state, float waveform) {
    WaveLfo lfo;
    lfo.setSampleRate(kBenchRate);
    lfo.setFrequency(0.25f);
    lfo.setRange(1.0f);
    lfo.setWaveform(waveform);
    const BenchNoise& noise = BenchNoise::block();
    float gains[kBenchBlock];
    float outL[kBenchBlock];
    float outR[kBenchBlock];
    for (auto _ : state) {
        lfo.processRun(gains, kBenchBlock);
        for (int32_t i = 0; i < kBenchBlock; ++i) {
            outL[i] = noise.left[i] * gains[i];
            outR[i] = noise.right[i] * gains[i];
        }
        benchmark::DoNotOptimize(outL);
        benchmark::DoNotOptimize(outR);
        benchmark::ClobberMemory();
    }
    reportPerFrame(state);
}

BENCHMARK_CAPTURE(waveLfo, sine, 0.0f);
BENCHMARK_CAPTURE(waveLfo, square, 0.9f);

}  // namespace
