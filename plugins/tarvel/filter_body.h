// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// Tarvel's body: multimode resonant filter (eight biquad responses) with
// dry/wet mix, input and output gain; MIDI controllers 71 and 74 move the
// resonance and the cutoff.
#pragma once

#include "biquad_filter.h"
#include "rate_bound_body.h"
#include "stereo_frame.h"

// The filter, built for one sample rate.
struct FilterEngines {
    explicit FilterEngines(float rate) : sampleRate(rate) { filter.setSampleRate(rate); }
    const float sampleRate;
    BiquadFilter filter;
};

class FilterBody : public RateBoundBody<FilterEngines> {
public:
    FilterBody();

    enum Param { kFilterType, kFilterGain, kResonance, kCutoffFreq, kMix, kInput, kOutput, kParamCount };

    // The parameter mappings (the table's rows and the design use them).
    // Values outside 0..1 (and NaN) are limited here, where they are used.
    static FilterResponse responseFor(float filterType);
    static double gainDbFor(float filterGain);
    static double qFor(float resonance);
    static double cutoffHzFor(float cutoffFreq, float sampleRate);

protected:
    void applyParameter(int32_t index, float value) override;
    void resetEngines() override;
    void renderRun(const float* inL, const float* inR, float* outL, float* outR, int32_t frames) override;

private:
    // The mix and gains of the block's values, worked out when one of them
    // changes rather than in every run (audio thread only); FrameLevel, so
    // the few-frame path loads each for both channels at once.
    struct Levels {
        FrameLevel input = 0.0f, mix = 0.0f, dry = 1.0f, output = 0.0f;
        // The output of scaled input x and filtered y, for one channel or
        // for a stereo frame.
        float mixed(float x, float y) const { return (dry * x + mix * y) * output; }
#if defined(__SSE2__)
        __m128 mixed(__m128 x, __m128 y) const { return (dry.frame() * x + mix.frame() * y) * output.frame(); }
#endif
    };
    // Runs of at most this many frames go frame by frame (where float
    // conversions round to nearest, as they do unless a host changed that,
    // and SSE2 works both channels in one register).
    static constexpr int32_t kFewFrames = 4;
    // renderRun beyond kFewFrames (kept out of line, so that a short run
    // does not pay for the long one's stack and registers).
    [[gnu::noinline]] void renderLongRun(const float* inL, const float* inR, float* outL, float* outR, int32_t frames);

    Levels levels;
};
