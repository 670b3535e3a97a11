// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// DurnaVell's body: stereo image tool (centre removal, short channel delay, two
// mono/stereo blends and balances, wet/dry, level and polarity).
#pragma once

#include "rate_bound_body.h"
#include "short_delay.h"

// The engines, built for one sample rate.
struct StereoEngines {
    explicit StereoEngines(float sampleRate);
    ShortDelay leftDelay;
    ShortDelay rightDelay;
};

class StereoBody : public RateBoundBody<StereoEngines> {
public:
    StereoBody();

    static constexpr float kMaxDelayMs = 15.0f;

protected:
    void applyParameter(int32_t index, float value) override;
    void resetEngines() override;
    void renderRun(const float* inL, const float* inR, float* outL, float* outR, int32_t frames) override;
};
