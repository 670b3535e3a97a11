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

    float outputGain = 1.0f;
};
