// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// Kelbrin's body: stereo compressor with input gain, threshold, ratio (upward
// expansion below 1:1, infinite above 10:1), attack, release, soft knee,
// automatic release (ARC) and output gain.
#pragma once

#include "compressor.h"
#include "rate_bound_body.h"

// The engine, built for one sample rate.
struct DynamicsEngines {
    explicit DynamicsEngines(float sampleRate) { compressor.setSampleRate(sampleRate); }
    Compressor compressor;
};

class DynamicsBody : public RateBoundBody<DynamicsEngines> {
public:
    DynamicsBody();

protected:
    void applyParameter(int32_t index, float value) override;
    void resetEngines() override;
    void renderRun(const float* inL, const float* inR, float* outL, float* outR, int32_t frames) override;

private:
    // renderRun beyond the compressor's few frames (kept out of line, so that
    // a short run does not pay for the long one's stack and registers).
    [[gnu::noinline]] void renderLongRun(const float* inL, const float* inR, float* outL, float* outR, int32_t frames);

    float inputGain = 1.0f;
    float outputGain = 1.0f;
};
