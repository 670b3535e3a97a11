// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// Pindrel's body: both channels delayed by the same whole number of frames, 0 to
// 127, set by the "Delay" parameter or by MIDI controller 94.
#pragma once

#include "effect_body.h"
#include "frame_delay_line.h"

class DelayBody : public EffectBody {
public:
    DelayBody();

    static constexpr int kDelayController = 94;
    // Slightly less than 1/127: controller value 64 gives 63 frames.
    static constexpr double kControllerScale = 0.007874016;

    // Whole part of value x 127 (formed in double precision), limited to the
    // line so no stored value can move the read point off it; NaN gives 0.
    static int32_t delayFrames(float value);
    // The parameter value a controller value (0..127) sets.
    static float controllerValue(int value);

protected:
    void applyParameter(int32_t index, float value) override;
    void resetEngines() override;
    void renderRun(const float* inL, const float* inR, float* outL, float* outR, int32_t frames) override;

private:
    FrameDelayLine line;
};
