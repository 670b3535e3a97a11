// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// What a bypassed plug-in passes on: its input, delayed by the latency it
// reports, so a track stays in time whether the plug-in runs or not. The
// line takes in every frame whether bypassed or not, so switching either
// way never plays stale samples.
#pragma once

#include <cstdint>
#include <memory>

class BypassLine {
public:
    // Frames of delay, and the most frames take() is given at once.
    // Allocates (throws std::bad_alloc).
    BypassLine(int32_t latency, int32_t maxFrames);

    // Audio thread: stores the next `frames` input frames (before an
    // in-place render overwrites them).
    void take(const float* left, const float* right, int32_t frames);
    // Audio thread: writes the input of `latency` frames before each frame of
    // the last take().
    void give(float* left, float* right, int32_t frames) const;
    void clear();

private:
    const int32_t latency;
    const uint32_t mask;
    std::unique_ptr<float[]> ring[2];
    uint32_t written = 0;  // frames taken, modulo the ring
    int32_t lastFrames = 0;
};
