// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
#include "bypass_line.h"

#include <algorithm>

namespace {
uint32_t ringSize(int32_t frames) {
    uint32_t size = 1;
    while (size < static_cast<uint32_t>(frames)) size <<= 1;
    return size;
}
}  // namespace

BypassLine::BypassLine(int32_t latencyFrames, int32_t maxFrames)
    : latency(std::max(latencyFrames, int32_t{0})), mask(ringSize(latency + std::max(maxFrames, int32_t{1})) - 1) {
    for (auto& channel : ring) channel.reset(new float[mask + 1]());
}

void BypassLine::take(const float* left, const float* right, int32_t frames) {
    const float* input[2] = {left, right};
    for (int c = 0; c < 2; ++c) {
        float* line = ring[c].get();
        for (int32_t i = 0; i < frames; ++i) line[(written + static_cast<uint32_t>(i)) & mask] = input[c][i];
    }
    written = (written + static_cast<uint32_t>(frames)) & mask;
    lastFrames = frames;
}

void BypassLine::give(float* left, float* right, int32_t frames) const {
    float* output[2] = {left, right};
    const uint32_t start = written - static_cast<uint32_t>(lastFrames) - static_cast<uint32_t>(latency);
    for (int c = 0; c < 2; ++c) {
        const float* line = ring[c].get();
        for (int32_t i = 0; i < frames; ++i) output[c][i] = line[(start + static_cast<uint32_t>(i)) & mask];
    }
}

void BypassLine::clear() {
    for (auto& channel : ring) std::fill(channel.get(), channel.get() + mask + 1, 0.0f);
    written = 0;
    lastFrames = 0;
}
