// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
#include "frame_delay_line.h"

#include <algorithm>
#include <iterator>

#include "ring_delay.h"

void FrameDelayLine::setDelay(int32_t frames) {
    delaySamples = std::clamp(frames, int32_t{0}, kMaxDelay);
    placeReadPoint();
}

void FrameDelayLine::reset() {
    std::fill(std::begin(buffer), std::end(buffer), 0.0f);
    writePos = 0;
    placeReadPoint();
}

void FrameDelayLine::placeReadPoint() {
    const int32_t r = writePos - delaySamples;
    readPos = r < 0 ? r + kFrames : r;
}

void FrameDelayLine::processRun(const float* inL, const float* inR, float* outL, float* outR, int32_t frames) {
    int32_t write = writePos;
    int32_t read = readPos;
    ringDelayRun(buffer, kFrames, delaySamples, write, read, inL, outL, frames);
    ringDelayRun(buffer + kFrames, kFrames, delaySamples, writePos, readPos, inR, outR, frames);
}
