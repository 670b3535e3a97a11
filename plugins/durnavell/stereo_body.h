// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// DurnaVell's body: stereo image tool (centre removal, short channel delay, two
// mono/stereo blends and balances, wet/dry, level and polarity).
#pragma once

#include "rate_bound_body.h"
#include "short_delay_pair.h"

// The engines, built for one sample rate.
struct StereoEngines {
    explicit StereoEngines(float sampleRate);
    ShortDelayPair delays;
};

class StereoBody : public RateBoundBody<StereoEngines> {
public:
    StereoBody();

    static constexpr float kMaxDelayMs = 15.0f;

protected:
    void applyParameter(int32_t index, float value) override;
    void resetEngines() override;
    void renderRun(const float* inL, const float* inR, float* outL, float* outR, int32_t frames) override;

private:
    // The mixing factors of the block's values, worked out when one of them
    // changes rather than in every run (audio thread only).
    struct Mix {
        float centre = 0.0f, blend1 = 0.0f, dry = 0.0f, blend2 = 0.0f;
        float rest1 = 1.0f, rest2 = 1.0f;  // 1 - blend1, 1 - blend2
        float wetLeft = 0.0f, wetRight = 0.0f;
        // The output levels with the polarity's sign (a factor of +-1 is
        // exact, so it may be taken first).
        float levelLeft = 0.0f, levelRight = 0.0f;
        // The output frame of input L, R and the delay lines' dl, dr.
        inline void frame(float L, float R, float dl, float dr, float& outL, float& outR) const;
    };
    // Runs of at most this many frames go frame by frame.
    static constexpr int32_t kFewFrames = 4;
    void updateMix();
    // renderRun beyond kFewFrames (kept out of line, so that a short run
    // does not pay for the long one's stack and registers).
    [[gnu::noinline]] void renderLongRun(const float* inL, const float* inR, float* outL, float* outR, int32_t frames);

    Mix mix;
};
