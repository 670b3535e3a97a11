// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// Example's body: both channels times a gain of 0 to 2 ("Gain", or MIDI
// controller 20), and swapped when "Swap" is on.
#pragma once

#include "effect_body.h"

class ExampleBody : public EffectBody {
public:
    ExampleBody();

    static constexpr int kGainController = 20;
    static double gainFor(float value);
    // The parameter value a controller value (0..127) sets.
    static float controllerValue(int value);

protected:
    void applyParameter(int32_t index, float value) override;
    void resetEngines() override {}
    void renderRun(const float* inL, const float* inR, float* outL, float* outR, int32_t frames) override;

private:
    float gain = 1.0f;
    bool swap = false;
};
