// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
#include "bypass_delay.h"

#include <algorithm>

#include "float_bits.h"

namespace {

float finite(float x) { return (floatBits(x) & 0x7f800000u) == 0x7f800000u ? 0.0f : x; }

}  // namespace

BypassDelay::BypassDelay(int32_t latencyFrames)
    : latency(latencyFrames > 0 ? latencyFrames : 0), history(new float[2 * static_cast<size_t>(latency) + 1]()) {}

void BypassDelay::pass(const float* inL, const float* inR, float* delayedL, float* delayedR, int32_t frames) {
    if (latency == 0) {
        for (int32_t i = 0; i < frames; ++i) {
            delayedL[i] = finite(inL[i]);
            delayedR[i] = finite(inR[i]);
        }
        return;
    }
    float* left = history.get();
    float* right = left + latency;
    // In stretches up to the ring's end.
    for (int32_t i = 0; i < frames;) {
        const int32_t n = std::min(frames - i, latency - position);
        for (int32_t k = 0; k < n; ++k) {
            delayedL[i + k] = finite(left[position + k]);
            delayedR[i + k] = finite(right[position + k]);
            left[position + k] = inL[i + k];
            right[position + k] = inR[i + k];
        }
        i += n;
        position += n;
        if (position == latency) position = 0;
    }
}

// The history holds the input as it came, a non-finite sample too: it is
// made 0 on the way out, so hearing a frame (every call) is a plain copy.
void BypassDelay::rememberLast(const float* inL, const float* inR, int32_t frames) {
    // Only the last `latency` frames stay; the earlier ones would be
    // overwritten within this run.
    int32_t at = position;
    if (frames > latency) {
        const int32_t skipped = frames - latency;
        at = static_cast<int32_t>((int64_t{at} + skipped) % latency);
        inL += skipped;
        inR += skipped;
        frames = latency;
    }
    float* left = history.get();
    float* right = left + latency;
    for (int32_t i = 0; i < frames; ++i) {
        left[at] = inL[i];
        right[at] = inR[i];
        if (++at == latency) at = 0;
    }
    position = at;
}

void BypassDelay::clear() {
    std::fill(history.get(), history.get() + 2 * latency, 0.0f);
    position = 0;
}
