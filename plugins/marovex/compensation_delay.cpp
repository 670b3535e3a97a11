// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
#include "compensation_delay.h"

#include <algorithm>
#include <new>

// The rate plays no part: 50 requested taps become 47, a delay of 23 frames.
void CompensationDelay::setSampleRate(double) { setLength(50); }

void CompensationDelay::setSampleRateAndLength(double, int32_t requestedLength) { setLength(requestedLength); }

bool CompensationDelay::setLength(int32_t requested) {
    const int32_t l = (tapCountFor(requested) - 1) / 2;
    std::unique_ptr<float[]> newBuffers(new (std::nothrow) float[2 * static_cast<size_t>(l)]);
    const bool sized = newBuffers != nullptr;
    if (sized) {
        buffers = std::move(newBuffers);
        length = l;
    }
    // Runs even when the allocation failed, so the line that was kept is cleared too.
    reset();
    return sized;
}

void CompensationDelay::reset() {
    if (length > 0) std::fill(buffers.get(), buffers.get() + 2 * length, 0.0f);
    position = 0;
}

void CompensationDelay::processStereo(float inL, float inR, float& outL, float& outR) {
    processRun(&inL, &inR, &outL, &outR, 1);
}

void CompensationDelay::processLongRun(const float* inL, const float* inR, float* outL, float* outR, int32_t frames) {
    if (frames <= 0) return;
    // With no line yet the output is silence; without this return each run would be 0 frames and
    // the loop would never end.
    if (length == 0) {
        std::fill(outL, outL + frames, 0.0f);
        std::fill(outR, outR + frames, 0.0f);
        return;
    }
    float* left = buffers.get();
    float* right = left + length;
    for (int32_t done = 0; done < frames;) {
        // A run stops at the line's end: with length 23 and position 20, 10 frames go as 3, then 7
        // from index 0.
        const int32_t run = std::min(frames - done, length - position);
        for (int32_t i = 0; i < run; ++i) {
            // Both inputs are read before either output is written, since the outputs may be the
            // inputs.
            const float l = inL[done + i];
            const float r = inR[done + i];
            outL[done + i] = left[position + i];
            outR[done + i] = right[position + i];
            left[position + i] = l;
            right[position + i] = r;
        }
        position += run;
        if (position == length) position = 0;
        done += run;
    }
}

void CompensationDelay::processMono(float in, float& out) {
    if (length == 0) {
        out = 0.0f;
        return;
    }
    float* left = buffers.get();
    // The slot still holds the input from `length` calls ago, so it is read before being
    // overwritten.
    out = left[position];
    left[position] = in;
    if (++position == length) position = 0;
}
