// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// Marhovex's body: two-band chorus. A linear-phase crossover splits the input; each
// band has its own chorus voice; dry bands and voices are mixed at their
// own levels. The crossover's 25-sample delay is reported as latency.
#pragma once

#include "chorus_voice.h"
#include "compensation_delay.h"
#include "fir_filter.h"
#include "rate_bound_body.h"

// The engines, built for one sample rate (throws std::bad_alloc where a
// line or the crossover cannot be had). Held by their own types so the run
// calls bind statically.
struct ChorusEngines {
    explicit ChorusEngines(float sampleRate);
    const float sampleRate;
    FirFilter lowPass;
    CompensationDelay compensation;
    ChorusVoice lowVoice;
    ChorusVoice highVoice;
};

class ChorusBody : public RateBoundBody<ChorusEngines> {
public:
    ChorusBody();

    static constexpr int32_t kSplitterLength = 51;
    static constexpr int32_t kLatency = 25;

    // Crossover in Hz for a "DividingFreq" value: 20 Hz .. rate / 2.
    static double crossoverFrequency(float value, float sampleRate);

protected:
    void applyParameter(int32_t index, float value) override;
    void resetEngines() override;
    void renderRun(const float* inL, const float* inR, float* outL, float* outR, int32_t frames) override;

private:
    // The bands' levels of the block's values, worked out when one of them
    // changes rather than in every run (audio thread only).
    struct Levels {
        float lowWet = 0.0f, lowDry = 0.0f, highWet = 0.0f, highDry = 0.0f;
        // A frame of the output from the dry bands and the voices.
        float mixed(float low, float high, float lowVoice, float highVoice) const {
            return high * highDry + low * lowDry + highVoice * highWet + lowVoice * lowWet;
        }
    };
    // Runs of at most this many frames take the engines' few-frames paths.
    static constexpr int32_t kFewFrames = 4;
    // renderRun beyond kFewFrames (kept out of line, so that a short run
    // does not pay for the long one's stack and registers).
    [[gnu::noinline]] void renderLongRun(const float* inL, const float* inR, float* outL, float* outR, int32_t frames);
    // The run through each engine in turn, on arrays of Capacity frames.
    template <int32_t Capacity>
    void renderSteps(const float* inL, const float* inR, float* outL, float* outR, int32_t frames);

    Levels levels;
};
