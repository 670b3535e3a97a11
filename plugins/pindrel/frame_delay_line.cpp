// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
#include "frame_delay_line.h"

#include <algorithm>
#include <iterator>

#include "ring_delay.h"

void FrameDelayLine::setDelay(int32_t frames) { delaySamples = std::clamp(frames, int32_t{0}, kMaxDelay); }

void FrameDelayLine::reset() {
    std::fill(std::begin(buffer), std::end(buffer), 0.0f);
    writePos = 0;
}

void FrameDelayLine::processLongRun(const float* inL, const float* inR, float* outL, float* outR, int32_t frames) {
    const int32_t start = writePos;
    int32_t write = start;
    int32_t read = (start - delaySamples) & kMaxDelay;
    ringDelayRun(buffer, kFrames, delaySamples, write, read, inL, outL, frames);
    write = start;
    read = (start - delaySamples) & kMaxDelay;
    ringDelayRun(buffer + kFrames, kFrames, delaySamples, write, read, inR, outR, frames);
    writePos = write;
}
