// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// BypassDelay: the input as a bypassed plug-in passes it, delayed by the
// plug-in's latency so that switching the plug-in out keeps the track in
// time. It hears every frame, bypassed or not, so it holds the right
// history at the moment bypass is switched on (while not bypassed it keeps
// only the last frames, all that it will need). A non-finite input sample
// passes as 0, as the body takes it.
#pragma once

#include <cstdint>
#include <memory>

class EffectBody;

class BypassDelay {
public:
    // The longest block remember takes frame by frame inline.
    static constexpr int32_t kFewFrames = 4;

    // Calling thread; throws std::bad_alloc where the memory cannot be had.
    explicit BypassDelay(int32_t latencyFrames);

    // Audio thread, bypassed: writes into delayedL/R (not the inputs) the
    // input of `latency` frames before each of the `frames` input frames.
    void pass(const float* inL, const float* inR, float* delayedL, float* delayedR, int32_t frames);
    // Audio thread, not bypassed: hears `frames` input frames. Inline, as
    // it runs in every call: a few frames go one by one into the ring (a
    // frame's two samples side by side, then a masked step), more through
    // rememberRun.
    void remember(const float* inL, const float* inR, int32_t frames) {
        if (latency == 0) return;
        if (frames > kFewFrames)
            rememberRun(inL, inR, frames);
        else
            keep(inL, inR, frames);
    }
    // Audio thread, bypassed, at a block start the body has taken: the body
    // renders on (its history goes on, ready for the switch back), but the
    // outputs are the input passed by the bypass path.
    void renderBypassed(EffectBody& body, const float* inL, const float* inR, float* outL, float* outR, int32_t frames);
    // Audio thread: silence as the history.
    void clear();

private:
    // remember for more than a few frames: in two stretches (up to the
    // ring's end, then from its start); a run as long as the ring leaves
    // only its last frames, in order from the ring's start.
    void rememberRun(const float* inL, const float* inR, int32_t frames);
    // The frames into the ring one by one, from the next place on.
    void keep(const float* inL, const float* inR, int32_t frames) {
        Frame* const ring = history.get();
        uint32_t at = next;
        for (int32_t i = 0; i < frames; ++i) {
            ring[at] = {inL[i], inR[i]};
            at = (at + 1) & mask;
        }
        next = at;
    }

    const int32_t latency;
    // The ring's frames less 1: the ring holds a power of two frames, at
    // least the latency, so that a step wraps with a mask.
    const uint32_t mask;
    struct Frame {
        float left;
        float right;
    };
    static void storeStretch(Frame* __restrict to, const float* __restrict inL, const float* __restrict inR,
                             int32_t frames);
    // The ring's frames as they came (a non-finite sample too: pass makes
    // it 0 on the way out, so hearing a frame is a plain copy).
    std::unique_ptr<Frame[]> history;
    uint32_t next = 0;  // where the next frame goes; the frame `latency` before it lies `latency` places back
};
