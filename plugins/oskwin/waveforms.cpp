// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
#include "waveforms.h"

void SineOscillator::processRun(float* values, int count) {
    // The phase steps are serial but only an add each.
    if (stepWithinOneCycle()) {
        for (int i = 0; i < count; ++i) {
            values[i] = angle();
            stepPhase();
        }
    } else {
        anglesOfAnyStep(values, count);
    }
    scaledSines(values, count, amplitude);
}

void SineOscillator::anglesOfAnyStep(float* angles, int count) {
    for (int i = 0; i < count; ++i) {
        angles[i] = angle();
        stepPhaseAnyIncrement();
    }
}

void TriangleOscillator::processRun(float* values, int count) { runKind<TriangleOscillator>(values, count); }
void SawtoothOscillator::processRun(float* values, int count) { runKind<SawtoothOscillator>(values, count); }
void RampOscillator::processRun(float* values, int count) { runKind<RampOscillator>(values, count); }
void SquareOscillator::processRun(float* values, int count) { runKind<SquareOscillator>(values, count); }
