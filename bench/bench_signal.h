// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// What every benchmark here shares: 512-frame blocks of the same stereo
// noise at 44100 Hz, the automation sweep, and the time reported per
// stereo frame.
#pragma once

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <random>

constexpr int32_t kBenchBlock = 512;
constexpr float kBenchRate = 44100.0f;

struct BenchNoise {
    float left[kBenchBlock];
    float right[kBenchBlock];

    // Uniform noise in -0.5..0.5 (about -6 dBFS peak), seeded, so every run
    // processes the same input.
    static const BenchNoise& block() {
        static const BenchNoise noise = [] {
            BenchNoise n{};
            std::mt19937 random(7);
            std::uniform_real_distribution<float> unit(-0.5f, 0.5f);
            for (int32_t i = 0; i < kBenchBlock; ++i) {
                n.left[i] = unit(random);
                n.right[i] = unit(random);
            }
            return n;
        }();
        return noise;
    }
};

// A 1 s triangle over 0..1 at a frame, rising from 0: the value automated
// parameters follow.
inline float sweepAt(int64_t frame) {
    const double phase = std::fmod(static_cast<double>(frame) / kBenchRate, 1.0);
    return static_cast<float>(phase < 0.5 ? 2.0 * phase : 2.0 - 2.0 * phase);
}

// Adds a "frame" counter: seconds per stereo frame (shown in ns).
inline void reportPerFrame(benchmark::State& state) {
    state.counters["frame"] = benchmark::Counter(static_cast<double>(state.iterations()) * kBenchBlock,
                                                 benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
