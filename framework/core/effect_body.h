// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// The body of a plug-in, apart from any plug-in format: its parameter
// values and pending changes, the one snapshot of them per host block, the
// engines built per sample rate, and the rendering in runs. A format
// adapter (one per format, each in its own folder) owns one body and turns
// its host's calls into the calls below.
//
// Threading. Host threads may change parameters and the sample rate while
// the audio thread renders. setValue only stores the value (an atomic
// float) and marks it pending; the audio thread applies pending values to
// the engines at the start of its next block (beginBlock), in index order,
// so engines are only ever touched by one thread and no sample is computed
// from a half-updated engine. The same goes for requestReset's history
// reset. A new sample rate is never applied to the live engines: the
// calling thread builds a whole new engine set for it and hands it over
// (HandOver); the audio thread takes it up at its next block start and
// applies every parameter to it, so each block runs at one rate on one
// consistent set, and with one set of values.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "effect_description.h"
#include "finite_input.h"

class EffectBody {
public:
    explicit EffectBody(const EffectInfo& info);
    virtual ~EffectBody() = default;
    EffectBody(const EffectBody&) = delete;
    EffectBody& operator=(const EffectBody&) = delete;

    const EffectInfo& description() const { return info; }
    const ParameterInfo& row(int32_t index) const { return info.parameters[index]; }

    // Any thread: stores a value, applied at the next block start (an index
    // outside the table is ignored).
    void setValue(int32_t index, float value);
    // The stored value of a parameter (0 for an index outside the table).
    float value(int32_t index) const;
    // Any thread: the engines' history is cleared at the next block start.
    void requestReset() { pending.fetch_or(kResetPending, std::memory_order_release); }

    // Calling thread: builds the engines for a new sample rate (limited to
    // kMinSampleRate..kMaxSampleRate); false, with nothing changed, for a
    // rate that is not a positive number or where the memory could not be
    // had.
    bool setRate(float newRate);
    float rate() const { return sampleRate.load(std::memory_order_relaxed); }
    // Before processing starts: whether an engine set exists to render with
    // (false where not even the first one could be built).
    virtual bool hasEngines() { return true; }

    // The parameter a MIDI controller moves, or -1.
    int32_t parameterOfController(int controller) const;
    bool receivesMidi() const;

    // Audio thread, once per host block: takes up handed-over engines and
    // applies pending changes. A block that changes nothing costs one
    // relaxed load (a change flagged meanwhile is seen at the next block).
    void beginBlock() {
        if (changesPending()) takeUpChanges();
    }
    // Audio thread: renders `frames` (any count; none for 0 or fewer)
    // through renderRun, a run at a time; inputs that lie under the other
    // channel's output are copied away first, and a non-finite input sample
    // reaches no engine (the run gets a copy with 0 in its place). An output
    // may be its own channel's input (in place).
    void render(const float* inL, const float* inR, float* outL, float* outR, int32_t frames) {
        // A block of a few frames, finite, with no input under the other
        // channel's output goes straight to the run, checked here sample by
        // sample; every other block is checked out of line.
        if (static_cast<uint32_t>(frames) - 1u < static_cast<uint32_t>(kInlineFrames) && outL != inR && outR != inL &&
            allFinite(inL, inR, frames)) {
            renderRun(inL, inR, outL, outR, frames);
        } else {
            renderGuarded(inL, inR, outL, outR, frames);
        }
    }
    void render(const float* const* inputs, float* const* outputs, int32_t frames) {
        render(inputs[0], inputs[1], outputs[0], outputs[1], frames);
    }
    // Audio thread: a whole host block, beginBlock then render. Where nothing
    // changed this is render alone, ending in the plug-in's run.
    void renderBlock(const float* inL, const float* inR, float* outL, float* outR, int32_t frames) {
        if (changesPending()) {
            renderBlockAfterChanges(inL, inR, outL, outR, frames);
        } else {
            render(inL, inR, outL, outR, frames);
        }
    }
    void renderBlock(const float* const* inputs, float* const* outputs, int32_t frames) {
        renderBlock(inputs[0], inputs[1], outputs[0], outputs[1], frames);
    }

    // The longest run renderRun is given.
    static constexpr int32_t kRunFrames = 256;
    // The longest block render checks inline.
    static constexpr int32_t kInlineFrames = 4;
    // Sample rates are limited to this range where they are used.
    static constexpr float kMinSampleRate = 1000.0f;
    static constexpr float kMaxSampleRate = 1536000.0f;
    // The rate before the first setRate.
    static constexpr float kDefaultRate = 44100.0f;

    const int32_t parameterCount;

protected:
    // Audio thread: the value as the current host block started; a change
    // made meanwhile waits for the next block.
    float blockValue(int32_t index) const { return blockValues[index]; }
    // Audio thread: the block value in the parameter's unit, by its row's
    // mapping, for engines running at `engineRate`.
    double blockUnit(int32_t index, float engineRate) const {
        return info.parameters[index].toUnit(blockValues[index], engineRate);
    }

    // Audio thread, at a block start: a parameter changed since the last block.
    virtual void applyParameter(int32_t index, float value) = 0;
    // Audio thread, at a block start after requestReset: clear the engines' history.
    virtual void resetEngines() = 0;
    // Calling thread: build the engines that depend on the sample rate for
    // `newRate` and offer them to the audio thread; false where the memory
    // could not be had (the body then keeps the old rate). Bodies with such
    // engines derive from RateBoundBody, which does this.
    virtual bool prepareEngines(float newRate) {
        (void)newRate;
        return true;
    }
    // Audio thread, at a block start: take up engines prepared for a new
    // rate, if any; true when the engine set changed.
    virtual bool takeUpPreparedEngines() { return false; }
    // Audio thread: render one run of 1 to kRunFrames frames (so a plug-in
    // needs no loop of its own and can keep a run in stack buffers).
    virtual void renderRun(const float* inL, const float* inR, float* outL, float* outR, int32_t frames) = 0;

private:
    // Bits of `pending` beside the parameters' (0 to kMaxParameters - 1).
    static constexpr uint64_t kResetPending = uint64_t{1} << kMaxParameters;
    static constexpr uint64_t kEnginesOffered = uint64_t{1} << (kMaxParameters + 1);

    bool changesPending() const { return pending.load(std::memory_order_relaxed) != 0; }
    // beginBlock's work where something changed.
    void takeUpChanges();
    // renderBlock where something changed (out of line, so that the usual
    // block keeps no frame of its own).
    void renderBlockAfterChanges(const float* inL, const float* inR, float* outL, float* outR, int32_t frames);
    // render for every block but the few-frames one: one run where no copy
    // is needed, else renderInRuns.
    void renderGuarded(const float* inL, const float* inR, float* outL, float* outR, int32_t frames);
    // render in runs of at most kRunFrames, each through copies where an
    // input is not finite or lies under the other channel's output.
    void renderInRuns(const float* inL, const float* inR, float* outL, float* outR, int32_t frames, bool crossed);

    const EffectInfo info;
    std::unique_ptr<std::atomic<float>[]> params;
    std::unique_ptr<float[]> blockValues;  // audio thread only
    // One word for every pending change, so a block that changes nothing
    // looks once: bit i for parameter i, then a reset requested, then an
    // engine set offered (set after each prepareEngines).
    std::atomic<uint64_t> pending{0};
    std::atomic<float> sampleRate{kDefaultRate};
};
