// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// Tarvel's filter alone, one of the engine_bench cases: the factory program
// (low-pass, Q 0.95, cutoff at the top of the range) and a heavy setting
// (Q 8 at 2 kHz).
#include <benchmark/benchmark.h>

#include "biquad_filter.h"
#include "engine_run.h"

namespace {

// One stereo frame per call.
void biquad(benchmark::State& state, double frequency, double q) {
    BiquadFilter filter;
    filter.setSampleRate(kBenchRate);
    filter.design(FilterResponse::LowPass, frequency, q, 0.0);
    runFrameByFrame(state, [&](float l, float r, float& ol, float& orr) { filter.processStereo(l, r, ol, orr); });
}

// The same filter over whole blocks at once, in place, as the plug-in runs it.
void biquadRun(benchmark::State& state, double frequency, double q) {
    BiquadFilter filter;
    filter.setSampleRate(kBenchRate);
    filter.design(FilterResponse::LowPass, frequency, q, 0.0);
    const BenchNoise& noise = BenchNoise::block();
    BenchNoise work = noise;
    for (auto _ : state) {
        work = noise;
        filter.processRun(work.left, work.right, kBenchBlock);
        benchmark::DoNotOptimize(work);
    }
    reportPerFrame(state);
}

BENCHMARK_CAPTURE(biquad, factory, 21980.0, 0.95);
BENCHMARK_CAPTURE(biquad, highQ, 2000.0, 8.0);
BENCHMARK_CAPTURE(biquadRun, highQ, 2000.0, 8.0);

}  // namespace
