// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// One channel's delay line of up to maxTimeMs, read a whole number of
// samples behind the write point. The ring holds a power of two of samples
// (at least the longest delay and one), so the read point is the write
// point less the delay, wrapped by a mask.
#pragma once

#include <cstdint>
#include <vector>

#include "ring_delay.h"

class ShortDelay {
public:
    // Re-sizes the ring for the stored sample rate (allocates; not for the
    // audio thread), keeps the fraction and clears the history. False where
    // the memory could not be had (the old ring stays).
    bool setMaxTime(float ms);
    void setSampleRate(float rate) { sampleRate = rate; }
    // Moves the read point within the running signal; no history is cleared.
    void setDelay(float f);
    void reset();

    float processSample(float in) {
        buffer[writePos] = in;
        const float out = buffer[(writePos - delaySamples) & mask];
        writePos = (writePos + 1) & mask;
        return out;
    }

    // processSample over a run of samples, in place.
    void processRun(float* samples, int32_t count) {
        int32_t readPos = (writePos - delaySamples) & mask;
        ringDelayRun(buffer.data(), mask + 1, delaySamples, writePos, readPos, samples, samples, count);
    }

    int32_t lengthSamples() const { return length; }
    int32_t delayInSamples() const { return delaySamples; }
    float delayMilliseconds() const { return delayMs; }

private:
    float maxTimeMs = 0.0f;
    int32_t length = 0;
    float sampleRate = 0.0f;
    float delayMs = 0.0f;
    std::vector<float> buffer = std::vector<float>(1, 0.0f);
    int32_t mask = 0;  // the ring's size less one
    int32_t writePos = 0;
    float fraction = 0.0f;
    int32_t delaySamples = 0;
};
