// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// Marovex's engines alone, among the engine_bench cases: the band splitter
// and one chorus voice, each over whole blocks as the plug-in drives them.
#include <benchmark/benchmark.h>

#include "chorus_voice.h"
#include "engine_run.h"
#include "fir_filter.h"

namespace {

// The band splitter: 51 taps, crossover near 8.8 kHz.
void fir(benchmark::State& state) {
    FirFilter filter;
    filter.setSampleRateAndLength(kBenchRate, 51);
    filter.design(8820.0);
    runWholeBlocks(state, [&](const float* l, const float* r, float* ol, float* orr, int32_t n) {
        filter.processRun(l, r, ol, orr, n);
    });
}

// One chorus voice: the factory band (two triangle taps) and the heaviest
// (four sine taps, strong feedback).
void chorusVoice(benchmark::State& state, bool heavy) {
    ChorusVoice voice;
    voice.setSampleRate(kBenchRate);
    voice.setVoiceCount(heavy ? 1.0f : 0.5f);
    voice.setDelayTime(0.4f);
    voice.setFeedback(heavy ? 0.9f : 0.1f);
    voice.setLfoShape(heavy ? 1.0f : 0.0f);
    voice.setRange(heavy ? 1.0f : 0.3f);
    voice.setLfoFrequency(heavy ? 1.0f : 0.25f);
    runWholeBlocks(state, [&](const float* l, const float* r, float* ol, float* orr, int32_t n) {
        voice.processRun(l, r, ol, orr, n);
    });
}

BENCHMARK(fir);
BENCHMARK_CAPTURE(chorusVoice, factory, false);
BENCHMARK_CAPTURE(chorusVoice, fourSineTaps, true);

}  // namespace
