// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// Kelbrin's compressor alone, one of the engine_bench cases: the factory
// program (1:1 at 0 dB, only the look-ahead) and a hard setting: -30 dB,
// 9:1, half knee, 0.2 ms attack, automatic release.
#include <benchmark/benchmark.h>

#include "compressor.h"
#include "engine_run.h"

namespace {

void compressor(benchmark::State& state, bool hard) {
    Compressor engine;
    engine.setSampleRate(kBenchRate);
    if (hard) {
        engine.setThreshold(0.5f);
        engine.setRatio(0.9f);
        engine.setKnee(0.5f);
        engine.setAttack(0.001f);
        engine.setArc(1.0f);
    } else {
        engine.setRatio(0.5f);
    }
    runWholeBlocks(state, [&](const float* l, const float* r, float* ol, float* orr, int32_t n) {
        engine.processRun(l, r, ol, orr, n);
    });
}

BENCHMARK_CAPTURE(compressor, factory, false);
BENCHMARK_CAPTURE(compressor, hardWithArc, true);

}  // namespace
