// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// DurnaVell's body: stereo image tool (centre removal, short channel delay, two
// mono/stereo blends and balances, wet/dry, level and polarity).
#pragma once

#include "rate_bound_body.h"
#include "short_delay_pair.h"
#include "stereo_mix.h"

// The engines, built for one sample rate, and what applyParameter works
// out for them from the block's values (audio thread only), kept together
// so that a run reaches all it reads through one pointer.
struct StereoEngines {
    explicit StereoEngines(float sampleRate);
    ShortDelayPair delays;
    // The line the delay is on; the other one's delay is 0.
    ShortDelayPair::Line delayedLine = ShortDelayPair::kRight;
    // The mixing factors, worked out when a value changes rather than in
    // every run.
    StereoMix<PackedPair> mix;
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
    // Runs of at most this many frames go frame by frame.
    static constexpr int32_t kFewFrames = 4;
    // The block value, a non-finite one as 0.
    float finiteValue(int32_t index) const;
    // renderRun of 1 to kFewFrames frames, one at a time, with only
    // `delayedLine` read behind its write point (inlined into renderRun,
    // once for each line).
    template <ShortDelayPair::Line delayedLine>
    [[gnu::always_inline]] static inline void renderFewFrames(StereoEngines& e, const float* inL, const float* inR,
                                                              float* outL, float* outR, int32_t frames);
    // renderRun beyond kFewFrames (kept out of line, so that a short run
    // does not pay for the long one's stack and registers).
    [[gnu::noinline]] void renderLongRun(const float* inL, const float* inR, float* outL, float* outR, int32_t frames);
};
