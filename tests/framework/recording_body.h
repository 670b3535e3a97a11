// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// A small body for the core's own tests: engines built per sample rate
// (refusing one rate, as when memory runs out) and a body that logs what it
// hands them, in order, and what each run is given to render.
#pragma once

#include <cstdint>
#include <new>
#include <vector>

#include "rate_bound_body.h"

struct RecordingEngines {
    // Building a set for this rate fails as an allocation does.
    static constexpr float kRefusedRate = 12345.0f;
    explicit RecordingEngines(float sampleRate) : rate(sampleRate) {
        if (sampleRate == kRefusedRate) throw std::bad_alloc();
    }
    const float rate;
};

// One thing the body did at a block start: a parameter applied (index >= 0)
// or the history reset (index kReset).
struct BodyEvent {
    static constexpr int32_t kReset = -1;
    int32_t index;
    float value;
    float engineRate;  // of the set it went to
    bool operator==(const BodyEvent& other) const {
        return index == other.index && value == other.value && engineRate == other.engineRate;
    }
};

// What one renderRun call was given.
struct RecordedRun {
    const float* inL;
    const float* inR;
    float* outL;
    float* outR;
    std::vector<float> left;  // the input samples the run read
    std::vector<float> right;
    std::vector<float> blockValues;
};

class RecordingBody : public RateBoundBody<RecordingEngines> {
public:
    explicit RecordingBody(const EffectInfo& info) : RateBoundBody(info) {}

    // Off for the thread stress runs, which only look at the end state.
    bool recording = true;
    std::vector<BodyEvent> events;
    std::vector<RecordedRun> runs;

    // The test thread stands in for the audio thread.
    float liveRate() { return engines().rate; }
    float valueThisBlock(int32_t index) const { return blockValue(index); }
    // The events since the last call.
    std::vector<BodyEvent> takeEvents() {
        std::vector<BodyEvent> taken;
        taken.swap(events);
        return taken;
    }

protected:
    void applyParameter(int32_t index, float value) override {
        if (recording) events.push_back({index, value, engines().rate});
    }
    void resetEngines() override {
        if (recording) events.push_back({BodyEvent::kReset, 0.0f, engines().rate});
    }
    void renderRun(const float* inL, const float* inR, float* outL, float* outR, int32_t frames) override {
        if (recording) {
            RecordedRun run{inL, inR, outL, outR, {inL, inL + frames}, {inR, inR + frames}, {}};
            for (int32_t i = 0; i < parameterCount; ++i) run.blockValues.push_back(blockValue(i));
            runs.push_back(std::move(run));
        }
        // Copied through, both channels read before either is written (an
        // output may be its own channel's input).
        for (int32_t i = 0; i < frames; ++i) {
            const float l = inL[i], r = inR[i];
            outL[i] = l;
            outR[i] = r;
        }
    }
};
