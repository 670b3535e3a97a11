// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// Oskwin's body: tremolo and auto-pan driven by a blend of two LFOs.
#pragma once

#include "rate_bound_body.h"
#include "wave_lfo.h"

// The two LFOs, built for one sample rate.
struct LfoEngines {
    explicit LfoEngines(float sampleRate) {
        lfo1.setSampleRate(sampleRate);
        lfo2.setSampleRate(sampleRate);
    }
    WaveLfo lfo1;
    WaveLfo lfo2;
};

class LfoBody : public RateBoundBody<LfoEngines> {
public:
    LfoBody();

protected:
    void applyParameter(int32_t index, float value) override;
    void resetEngines() override;
    void renderRun(const float* inL, const float* inR, float* outL, float* outR, int32_t frames) override;

private:
    void restartLfo1();
    void restartLfo2();

    // The mix of the block's values, worked out when one of them changes
    // rather than in every run (audio thread only).
    struct Mix {
        bool panning = false;
        float blend = 0.0f, wet = 0.0f, dry = 0.0f;
        // The output frame of the LFOs' values, the range and the input frame.
        inline void frame(float value1, float value2, float range, float left, float right, float& outL,
                          float& outR) const;
    };
    // Runs of at most this many frames skip the vectorised loops' set-up.
    static constexpr int32_t kFewFrames = 4;
    // renderRun for up to kFewFrames frames, each frame's LFO values from
    // nextValues(value1, value2), at the LFOs' range.
    template <class NextValues>
    void renderFewFrames(NextValues nextValues, float range, const float* inL, const float* inR, float* outL,
                         float* outR, int32_t frames);
    // renderRun beyond kFewFrames (kept out of line, so that a short run
    // does not pay for the long one's stack and registers).
    [[gnu::noinline]] void renderLongRun(const float* inL, const float* inR, float* outL, float* outR, int32_t frames);

    float outputGain = 1.0f;
    Mix mix;
};
