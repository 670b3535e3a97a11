// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// Example: both channels times a gain of 0 to 2 ("Gain", or MIDI controller
// 20), and swapped when "Swap" is on.
#pragma once

#include "effect_plugin.h"

class ExamplePlugin : public EffectPlugin {
public:
    explicit ExamplePlugin(audioMasterCallback host);

    static constexpr int kGainController = 20;
    static double gainFor(float value);

    void resume() override;
    int32_t processEvents(VstEvents* events) override;

protected:
    void applyParameter(int32_t index, float value) override;
    void resetEngines() override {}
    void renderRun(const float* inL, const float* inR, float* outL, float* outR, int32_t frames) override;

private:
    float gain = 1.0f;
    bool swap = false;
};
