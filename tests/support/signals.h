// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// Test signals and comparisons.
#pragma once

#include <cstdint>
#include <vector>

#include "plugin_instance.h"

// Uniform noise in [-amplitude, amplitude] from a fixed seed.
std::vector<float> noise(size_t frames, uint32_t seed, float amplitude = 1.0f);
std::vector<float> sine(size_t frames, double frequency, double sampleRate, float amplitude = 1.0f);
// Left a rising sweep, right a sine, both over seeded noise: loud enough to
// make a compressor work, busy enough to show any difference in a render.
StereoBuffer sweepOverNoise(size_t frames);
std::vector<float> impulse(size_t frames, size_t at = 0, float height = 1.0f);
// x delayed by d samples (zeros first).
std::vector<float> delayed(const std::vector<float>& x, size_t d);

bool allFinite(const std::vector<float>& x);
float peak(const std::vector<float>& x);

// The first frame where two renders differ in any bit (NaNs by their bits,
// -0 apart from +0), 0 where their lengths differ, -1 where they are the same.
int32_t firstDifference(const StereoBuffer& a, const StereoBuffer& b);
