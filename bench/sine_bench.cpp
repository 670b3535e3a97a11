// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// The shared sine from dsp/, among the engine_bench cases: the sine of a
// block of angles in 0..2 pi (an LFO's phases). "frame" here is the time
// per value.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>

#include "bench_signal.h"
#include "float_sine.h"

namespace {

// The angles, taken from the noise block so every run uses the same ones.
void fillAngles(float (&angles)[kBenchBlock]) {
    const BenchNoise& noise = BenchNoise::block();
    for (int32_t i = 0; i < kBenchBlock; ++i) angles[i] = (noise.left[i] + 0.5f) * 6.2831855f;
}

// sineOf in a loop the compiler vectorises, against the library's float
// sine per value.
template <class Sine>
void sineRun(benchmark::State& state, Sine sine) {
    float angles[kBenchBlock];
    float out[kBenchBlock];
    fillAngles(angles);
    for (auto _ : state) {
        benchmark::DoNotOptimize(angles);
        for (int32_t i = 0; i < kBenchBlock; ++i) out[i] = sine(angles[i]);
        benchmark::DoNotOptimize(out);
        benchmark::ClobberMemory();
    }
    reportPerFrame(state);
}

// The same angles through scaledSines, the run form the engines call (its
// AVX-512 or AVX2 build where the CPU has one).
void scaledSineRun(benchmark::State& state) {
    float angles[kBenchBlock];
    float out[kBenchBlock];
    fillAngles(angles);
    for (auto _ : state) {
        std::copy(angles, angles + kBenchBlock, out);
        scaledSines(out, kBenchBlock, 1.0f);
        benchmark::DoNotOptimize(out);
        benchmark::ClobberMemory();
    }
    reportPerFrame(state);
}

BENCHMARK_CAPTURE(sineRun, sineOf, [](float x) { return sineOf(x); });
BENCHMARK_CAPTURE(sineRun, librarySinf, [](float x) { return std::sin(x); });
BENCHMARK(scaledSineRun);

}  // namespace
