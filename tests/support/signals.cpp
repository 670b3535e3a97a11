// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
#include "signals.h"

#include <cmath>
#include <cstring>
#include <random>

std::vector<float> noise(size_t frames, uint32_t seed, float amplitude) {
    std::mt19937 generator(seed);
    std::uniform_real_distribution<float> distribution(-amplitude, amplitude);
    std::vector<float> x(frames);
    for (float& v : x) v = distribution(generator);
    return x;
}

std::vector<float> sine(size_t frames, double frequency, double sampleRate, float amplitude) {
    std::vector<float> x(frames);
    for (size_t n = 0; n < frames; ++n)
        x[n] = static_cast<float>(amplitude * std::sin(2.0 * M_PI * frequency * static_cast<double>(n) / sampleRate));
    return x;
}

StereoBuffer sweepOverNoise(size_t frames) {
    StereoBuffer signal(frames);
    std::minstd_rand generator(7);
    std::uniform_real_distribution<float> uniform(-0.3f, 0.3f);
    for (size_t i = 0; i < frames; ++i) {
        const float t = static_cast<float>(i);
        signal.left[i] = 0.6f * std::sin(0.01f * t + 0.00002f * t * t) + uniform(generator);
        signal.right[i] = 0.5f * std::sin(0.031f * t) + uniform(generator);
    }
    return signal;
}

std::vector<float> impulse(size_t frames, size_t at, float height) {
    std::vector<float> x(frames, 0.0f);
    if (at < frames) x[at] = height;
    return x;
}

std::vector<float> delayed(const std::vector<float>& x, size_t d) {
    std::vector<float> y(x.size(), 0.0f);
    for (size_t n = d; n < x.size(); ++n) y[n] = x[n - d];
    return y;
}

bool allFinite(const std::vector<float>& x) {
    for (float v : x)
        if (!std::isfinite(v)) return false;
    return true;
}

float peak(const std::vector<float>& x) {
    float p = 0.0f;
    for (float v : x) p = std::max(p, std::fabs(v));
    return p;
}

int32_t firstDifference(const StereoBuffer& a, const StereoBuffer& b) {
    if (a.frames() != b.frames()) return 0;
    for (size_t i = 0; i < a.frames(); ++i) {
        if (std::memcmp(&a.left[i], &b.left[i], sizeof(float)) != 0 ||
            std::memcmp(&a.right[i], &b.right[i], sizeof(float)) != 0)
            return static_cast<int32_t>(i);
    }
    return -1;
}
