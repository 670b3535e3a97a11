// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
#include "waveforms.h"

#include <algorithm>

#include "float_sine.h"

namespace {

// Both saw shapes are made of the same two segment pairs, in opposite halves.
float slowRiseFastFall(float f) { return f < 0.8f ? 1.25f * f : 1.0f - 5.0f * (f - 0.8f); }
float fastRiseSlowFall(float f) { return f < 0.2f ? 5.0f * f : 1.0f - 1.25f * (f - 0.2f); }

}  // namespace

// The same sine as processRun(), so a single read and a run agree.
float SineOscillator::value(float offset) const {
    const float position = static_cast<float>(phase + static_cast<double>(offset));
    return amplitude * sineOf(position * 6.2831855f);
}

void SineOscillator::processRun(float* values, int count) {
    // A few values cost less one by one than through the vectorised run.
    if (count <= kFewValues) {
        runKind<SineOscillator>(values, count);
        return;
    }
    // The phase steps are serial but only an add each; the angle is the one
    // value() takes.
    if (stepWithinOneCycle()) {
        for (int i = 0; i < count; ++i) {
            values[i] = static_cast<float>(phase) * 6.2831855f;
            stepPhase();
        }
    } else {
        for (int i = 0; i < count; ++i) {
            values[i] = static_cast<float>(phase) * 6.2831855f;
            stepPhaseAnyIncrement();
        }
    }
    scaledSines(values, count, amplitude);
}

float TriangleOscillator::value(float offset) const {
    const HalfCycle h = halfCycleAt(offset);
    const float u = h.f < 0.5f ? 2.0f * h.f : 1.0f - 2.0f * (h.f - 0.5f);
    return amplitude * (h.secondHalf ? -u : u);
}

float SawtoothOscillator::value(float offset) const {
    const HalfCycle h = halfCycleAt(offset);
    return amplitude * (h.secondHalf ? -fastRiseSlowFall(h.f) : slowRiseFastFall(h.f));
}

float RampOscillator::value(float offset) const {
    const HalfCycle h = halfCycleAt(offset);
    return amplitude * (h.secondHalf ? -slowRiseFastFall(h.f) : fastRiseSlowFall(h.f));
}

float SquareOscillator::value(float offset) const {
    const HalfCycle h = halfCycleAt(offset);
    const float w = std::min(h.f < 0.5f ? 10.0f * h.f : 5.0f - 10.0f * (h.f - 0.5f), 1.0f);
    return amplitude * (h.secondHalf ? -w : w);
}

void TriangleOscillator::processRun(float* values, int count) { runKind<TriangleOscillator>(values, count); }
void SawtoothOscillator::processRun(float* values, int count) { runKind<SawtoothOscillator>(values, count); }
void RampOscillator::processRun(float* values, int count) { runKind<RampOscillator>(values, count); }
void SquareOscillator::processRun(float* values, int count) { runKind<SquareOscillator>(values, count); }
