// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
#include "signal_stats.h"

#include <algorithm>
#include <cmath>
#include <limits>

SignalLevels measureLevels(const StereoBuffer& audio) {
    SignalLevels levels;
    double sum = 0.0;
    for (const auto* channel : {&audio.left, &audio.right})
        for (float sample : *channel) {
            levels.peak = std::max(levels.peak, std::fabs(static_cast<double>(sample)));
            sum += static_cast<double>(sample) * sample;
        }
    if (audio.frames() > 0) levels.rms = std::sqrt(sum / (2.0 * audio.frames()));
    return levels;
}

double toDecibels(double level) {
    return level > 0.0 ? 20.0 * std::log10(level) : -std::numeric_limits<double>::infinity();
}

double largestDifference(const StereoBuffer& a, const StereoBuffer& b) {
    const size_t frames = std::min(a.frames(), b.frames());
    double largest = 0.0;
    for (size_t i = 0; i < frames; ++i) {
        largest = std::max(largest, std::fabs(static_cast<double>(a.left[i]) - b.left[i]));
        largest = std::max(largest, std::fabs(static_cast<double>(a.right[i]) - b.right[i]));
    }
    return largest;
}
