// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
#include "bypass_delay.h"

#include <algorithm>
#include <cstring>

#include "effect_body.h"
#include "float_bits.h"

namespace {

float finite(float x) { return (floatBits(x) & 0x7f800000u) == 0x7f800000u ? 0.0f : x; }

// The ring's frames: the least power of two not below the latency.
uint32_t ringFrames(int32_t latency) {
    uint32_t frames = 1;
    while (static_cast<int64_t>(frames) < latency) frames *= 2;
    return frames;
}

}  // namespace

// A stretch that does not wrap: a plain loop, which the compiler turns into
// packed stores (the ring is the delay's own, never the host's buffers).
void BypassDelay::storeStretch(Frame* __restrict to, const float* __restrict inL, const float* __restrict inR,
                               int32_t frames) {
    for (int32_t i = 0; i < frames; ++i) to[i] = {inL[i], inR[i]};
}

BypassDelay::BypassDelay(int32_t latencyFrames)
    : latency(latencyFrames > 0 ? latencyFrames : 0),
      mask(ringFrames(latency) - 1),
      history(new Frame[static_cast<size_t>(mask) + 1]()) {}

void BypassDelay::pass(const float* inL, const float* inR, float* delayedL, float* delayedR, int32_t frames) {
    if (latency == 0) {
        for (int32_t i = 0; i < frames; ++i) {
            delayedL[i] = finite(inL[i]);
            delayedR[i] = finite(inR[i]);
        }
        return;
    }
    Frame* const ring = history.get();
    uint32_t at = next;
    const uint32_t back = static_cast<uint32_t>(latency);
    // The delayed frame is read before the new one takes a place (the same
    // place where the latency fills the ring).
    for (int32_t i = 0; i < frames; ++i) {
        const Frame& delayed = ring[(at - back) & mask];
        delayedL[i] = finite(delayed.left);
        delayedR[i] = finite(delayed.right);
        ring[at] = {inL[i], inR[i]};
        at = (at + 1) & mask;
    }
    next = at;
}

void BypassDelay::rememberRun(const float* inL, const float* inR, int32_t frames) {
    Frame* const ring = history.get();
    const auto places = static_cast<int64_t>(mask) + 1;
    if (frames >= places) {
        const auto n = static_cast<int32_t>(places);
        storeStretch(ring, inL + (frames - n), inR + (frames - n), n);
        next = 0;
        return;
    }
    const auto first = static_cast<int32_t>(std::min<int64_t>(frames, places - next));
    storeStretch(ring + next, inL, inR, first);
    storeStretch(ring, inL + first, inR + first, frames - first);
    next = (next + static_cast<uint32_t>(frames)) & mask;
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
    std::fill(history.get(), history.get() + mask + 1, Frame{0.0f, 0.0f});
    next = 0;
}
