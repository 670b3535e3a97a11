// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// Oskwin's body: tremolo and auto-pan driven by a blend of two LFOs.
#pragma once

#include "modulation_gains.h"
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
        float blend = 0.0f, keep = 1.0f;  // LFO 2's share and LFO 1's (1 - blend)
        float wet = 0.0f, dry = 0.0f;
        ModulationGains gains;
        // The output frame of the LFOs' values and the input frame, in the
        // mode Panning names (the block's panning).
        template <bool Panning>
        inline void frameIn(float value1, float value2, float left, float right, float& outL, float& outR) const;
    };
    // A way for a run of 1 to kFewFrames frames: the frames one by one, in
    // the block's mode, two sines sharing one evaluation or any kinds each
    // in place.
    using FewFramesRun = void (*)(LfoBody& body, const float* inL, const float* inR, float* outL, float* outR,
                                  int32_t frames);
    // Runs of at most this many frames skip the vectorised loops' set-up.
    static constexpr int32_t kFewFrames = 4;
    // renderRun for 1 to kFewFrames frames, each frame's LFO values from
    // nextValues(value1, value2); inlined whole into each caller (and each
    // build of it).
    template <bool Panning, class NextValues>
    [[gnu::always_inline]] inline void renderFewFrames(NextValues nextValues, const float* inL, const float* inR,
                                                       float* outL, float* outR, int32_t frames);
    // The few frames of two sines, built plain and for wider instruction
    // sets (VECTOR_CLONES: the same operations, without the register copies
    // the plain set's two-operand forms need).
    [[gnu::noinline]] static void fewTremoloFramesOfTwoSines(LfoBody& body, const float* inL, const float* inR,
                                                             float* outL, float* outR, int32_t frames);
    [[gnu::noinline]] static void fewPanningFramesOfTwoSines(LfoBody& body, const float* inL, const float* inR,
                                                             float* outL, float* outR, int32_t frames);
    template <bool Panning>
    [[gnu::always_inline]] inline void renderFewFramesOfTwoSines(const float* inL, const float* inR, float* outL,
                                                                 float* outR, int32_t frames);
    // The few frames of other kinds, and renderRun beyond kFewFrames, kept
    // out of line, so that two sines' few frames do not pay for their stack
    // and registers.
    template <bool Panning>
    [[gnu::noinline]] static void fewFramesOfAnyKinds(LfoBody& body, const float* inL, const float* inR, float* outL,
                                                      float* outR, int32_t frames);
    [[gnu::noinline]] void renderLongRun(const float* inL, const float* inR, float* outL, float* outR, int32_t frames);

    float outputGain = 1.0f;
    Mix mix;
    // The way for runs of up to kFewFrames frames, from the LFOs' settings
    // and the mode, set with the mix; null where (a frequency out of range:
    // a step of a cycle or more, or backwards) they take the long run's
    // general steps, with the same values.
    FewFramesRun fewFramesRun = nullptr;
};
