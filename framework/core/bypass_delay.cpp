// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
#include "bypass_delay.h"

#include <algorithm>
#include <cstring>

#include "effect_body.h"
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

void BypassDelay::rememberRun(const float* inL, const float* inR, int32_t frames) {
    float* left = history.get();
    float* right = left + latency;
    if (frames >= latency) {
        std::copy(inL + (frames - latency), inL + frames, left);
        std::copy(inR + (frames - latency), inR + frames, right);
        position = 0;
        return;
    }
    const int32_t first = std::min(frames, latency - position);
    std::copy(inL, inL + first, left + position);
    std::copy(inR, inR + first, right + position);
    std::copy(inL + first, inL + frames, left);
    std::copy(inR + first, inR + frames, right);
    position = first < frames ? frames - first : position + frames;
    if (position == latency) position = 0;
}

void BypassDelay::renderBypassed(EffectBody& body, const float* inL, const float* inR, float* outL, float* outR,
                                 int32_t frames) {
    for (int32_t done = 0; done < frames; done += EffectBody::kRunFrames) {
        const int32_t n = std::min(EffectBody::kRunFrames, frames - done);
        float delayedL[EffectBody::kRunFrames];
        float delayedR[EffectBody::kRunFrames];
        // The inputs are heard before the body writes the outputs, which may
        // lie on them.
        pass(inL + done, inR + done, delayedL, delayedR, n);
        body.render(inL + done, inR + done, outL + done, outR + done, n);
        std::memcpy(outL + done, delayedL, sizeof(float) * static_cast<size_t>(n));
        std::memcpy(outR + done, delayedR, sizeof(float) * static_cast<size_t>(n));
    }
}

void BypassDelay::clear() {
    std::fill(history.get(), history.get() + 2 * latency, 0.0f);
    position = 0;
}
