// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
#include "effect_body.h"

#include <algorithm>
#include <cmath>

EffectBody::EffectBody(const EffectInfo& effectInfo)
    : parameterCount(effectInfo.numParameters),
      info(effectInfo),
      params(new std::atomic<float>[static_cast<size_t>(effectInfo.numParameters)]),
      blockValues(new float[static_cast<size_t>(effectInfo.numParameters)]) {
    for (int32_t i = 0; i < parameterCount; ++i) {
        params[i].store(0.0f, std::memory_order_relaxed);
        blockValues[i] = 0.0f;
    }
}

void EffectBody::setValue(int32_t index, float newValue) {
    if (index < 0 || index >= parameterCount) return;
    params[index].store(newValue, std::memory_order_relaxed);
    pending.fetch_or(uint64_t{1} << index, std::memory_order_release);
}

float EffectBody::value(int32_t index) const {
    if (index < 0 || index >= parameterCount) return 0.0f;
    return params[index].load(std::memory_order_relaxed);
}

bool EffectBody::setRate(float newRate) {
    if (!std::isfinite(newRate) || newRate <= 0.0f) return false;
    const float limited = std::clamp(newRate, kMinSampleRate, kMaxSampleRate);
    if (!prepareEngines(limited)) return false;  // no memory for the new rate: keep running at the old one
    sampleRate.store(limited, std::memory_order_relaxed);
    pending.fetch_or(kEnginesOffered, std::memory_order_release);
    return true;
}

int32_t EffectBody::parameterOfController(int controller) const {
    for (int32_t i = 0; i < parameterCount; ++i) {
        if (info.parameters[i].midi.controller == controller && info.parameters[i].midi.valueOf != nullptr) return i;
    }
    return -1;
}

bool EffectBody::receivesMidi() const {
    for (int32_t i = 0; i < parameterCount; ++i) {
        if (info.parameters[i].midi.valueOf != nullptr) return true;
    }
    return false;
}

void EffectBody::takeUpChanges() {
    // Taken whole: a change flagged after this is seen at the next block
    // (an engine set offered meanwhile may be picked up now and its flag
    // then finds nothing, which is harmless).
    const uint64_t taken = pending.exchange(0, std::memory_order_acquire);
    const bool newEngines = (taken & kEnginesOffered) != 0 && takeUpPreparedEngines();
    auto changed = static_cast<uint32_t>(taken);
    // A new engine set knows nothing of the values yet: all of them, in order.
    if (newEngines) changed = parameterCount >= 32 ? ~0u : (1u << parameterCount) - 1u;
    // Every changed value is taken before any is applied, so an engine that
    // reads several of them sees this block's values whatever the order.
    for (uint32_t bits = changed, i = 0; bits != 0; ++i, bits >>= 1) {
        if (bits & 1u) blockValues[i] = params[i].load(std::memory_order_relaxed);
    }
    for (int32_t i = 0; changed != 0; ++i, changed >>= 1) {
        if (changed & 1u) applyParameter(i, blockValues[i]);
    }
    if ((taken & kResetPending) != 0) resetEngines();
}

void EffectBody::renderBlockAfterChanges(const float* inL, const float* inR, float* outL, float* outR, int32_t frames) {
    takeUpChanges();
    render(inL, inR, outL, outR, frames);
}

void EffectBody::renderGuarded(const float* inL, const float* inR, float* outL, float* outR, int32_t frames) {
    const bool crossed = outL == inR || outR == inL;
    // A block of one run that needs no copies goes straight to the run.
    if (frames > 0 && frames <= kRunFrames && !crossed && allFinite(inL, inR, frames)) {
        renderRun(inL, inR, outL, outR, frames);
    } else {
        renderInRuns(inL, inR, outL, outR, frames, crossed);
    }
}

void EffectBody::renderInRuns(const float* inL, const float* inR, float* outL, float* outR, int32_t frames,
                              bool crossed) {
    // A non-finite input sample reaches no engine: the run gets a copy with
    // 0 in its place, so no history or feedback path keeps it.
    for (int32_t done = 0; done < frames; done += kRunFrames) {
        const int32_t n = std::min(kRunFrames, frames - done);
        const float* runL = inL + done;
        const float* runR = inR + done;
        float copyL[kRunFrames];
        float copyR[kRunFrames];
        if (crossed || !allFinite(runL, runR, n)) {
            copyFinite(runL, copyL, n);
            copyFinite(runR, copyR, n);
            runL = copyL;
            runR = copyR;
        }
        renderRun(runL, runR, outL + done, outR + done, n);
    }
}
