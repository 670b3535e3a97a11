// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// DurnaVell's delay lines alone, one of the engine_bench cases: one per
// channel, 15 ms long, read at 7.5 ms.
#include <benchmark/benchmark.h>

#include "engine_run.h"
#include "short_delay.h"

namespace {

void shortDelay(benchmark::State& state) {
    ShortDelay left, right;
    for (ShortDelay* line : {&left, &right}) {
        line->setSampleRate(kBenchRate);
        line->setMaxTime(15.0f);
        line->setDelay(0.5f);
    }
    runFrameByFrame(state, [&](float l, float r, float& ol, float& orr) {
        ol = left.processSample(l);
        orr = right.processSample(r);
    });
}

BENCHMARK(shortDelay);

}  // namespace
