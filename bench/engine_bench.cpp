// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// Cost of each engine alone: ns per stereo frame at 44100 Hz, run over
// 512-frame blocks of noise, once at the factory setting of its plug-in and
// once at a heavy one. Run: build/bench/engine_bench
// ("frame" in the output is the time per stereo frame).
//
// The cases are not here: each plug-in keeps its own in
// plugins/<plug-in>/bench/*.cpp, built against its engine library, and
// sine_bench.cpp times the sine they share.
#include <benchmark/benchmark.h>

BENCHMARK_MAIN();
