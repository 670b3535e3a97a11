// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// DurnaVell's delay lines alone, one of the engine_bench cases: one per
// channel, 15 ms long, both read at 7.5 ms.
#include <benchmark/benchmark.h>

#include "engine_run.h"
#include "short_delay_pair.h"

namespace {

void shortDelayPair(benchmark::State& state) {
    ShortDelayPair delays;
    delays.setSampleRate(kBenchRate);
    delays.setMaxTime(15.0f);
    delays.setDelay(ShortDelayPair::kLeft, 0.5f);
    delays.setDelay(ShortDelayPair::kRight, 0.5f);
    runFrameByFrame(state, [&](float l, float r, float& ol, float& orr) { delays.processFrame(l, r, ol, orr); });
}

BENCHMARK(shortDelayPair);

}  // namespace
