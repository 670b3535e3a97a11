// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
#include "waveforms.h"

void SineOscillator::processRun(float* values, int count) {
    // A few values cost less one by one than through the vectorised run.
    if (count <= kFewValues) {
        runKind<SineOscillator>(values, count);
        return;
    }
    // The phase steps are serial but only an add each.
    if (stepWithinOneCycle()) {
        for (int i = 0; i < count; ++i) {
            values[i] = angle();
            stepPhase();
        }
    } else {
        for (int i = 0; i < count; ++i) {
            values[i] = angle();
            stepPhaseAnyIncrement();
        }
    }
    scaledSines(values, count, amplitude);
}

void TriangleOscillator::processRun(float* values, int count) { runKind<TriangleOscillator>(values, count); }
void SawtoothOscillator::processRun(float* values, int count) { runKind<SawtoothOscillator>(values, count); }
void RampOscillator::processRun(float* values, int count) { runKind<RampOscillator>(values, count); }
void SquareOscillator::processRun(float* values, int count) { runKind<SquareOscillator>(values, count); }
