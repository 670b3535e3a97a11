// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// Minimal's body: both channels times a level of 0 to 1 ("Level").
#pragma once

#include "effect_body.h"

class LevelBody : public EffectBody {
public:
    LevelBody();

protected:
    void applyParameter(int32_t index, float value) override;
    void resetEngines() override {}
    void renderRun(const float* inL, const float* inR, float* outL, float* outR, int32_t frames) override;

private:
    float level = 1.0f;
};
