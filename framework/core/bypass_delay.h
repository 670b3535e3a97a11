// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// BypassDelay: the input as a bypassed plug-in passes it, delayed by the
// plug-in's latency so that switching the plug-in out keeps the track in
// time. It hears every frame, bypassed or not, so it holds the right
// history at the moment bypass is switched on (while not bypassed it keeps
// only the last `latency` frames, all that it will need). A non-finite
// input sample passes as 0, as the body takes it.
#pragma once

#include <cstdint>
#include <memory>

class BypassDelay {
public:
    // Calling thread; throws std::bad_alloc where the memory cannot be had.
    explicit BypassDelay(int32_t latencyFrames);

    // Audio thread, bypassed: writes into delayedL/R (not the inputs) the
    // input of `latency` frames before each of the `frames` input frames.
    void pass(const float* inL, const float* inR, float* delayedL, float* delayedR, int32_t frames);
    // Audio thread, not bypassed: hears `frames` input frames (inline: a
    // plug-in without latency keeps nothing).
    void remember(const float* inL, const float* inR, int32_t frames) {
        if (latency > 0) rememberLast(inL, inR, frames);
    }
    // Audio thread: silence as the history.
    void clear();

private:
    void rememberLast(const float* inL, const float* inR, int32_t frames);

    const int32_t latency;
    std::unique_ptr<float[]> history;  // latency frames per channel, left then right
    int32_t position = 0;              // the oldest frame's place
};
