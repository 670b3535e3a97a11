// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// The five waveforms of an LFO. Each starts at 0 at phase 0 and goes
// positive first; all but the sine are built from straight segments over
// the two half cycles (see halfCycleAt).
#pragma once

#include "wave_oscillator.h"

class SineOscillator : public WaveOscillator {
public:
    float value(float offset) const override;
    // The phases of the run first, then all the sines in one vectorised loop
    // (runs of up to kFewValues one by one, with the same values).
    void processRun(float* values, int count) override;
    static constexpr int kFewValues = 4;
};

// 0 -> +1 at 0.25 -> 0 at 0.5 -> -1 at 0.75 -> 0.
class TriangleOscillator : public WaveOscillator {
public:
    float value(float offset) const override;
    void processRun(float* values, int count) override;
};

// Rises to +1 over 0..0.4, falls to -1 over 0.4..0.6, rises to 0 over 0.6..1.
class SawtoothOscillator : public WaveOscillator {
public:
    float value(float offset) const override;
    void processRun(float* values, int count) override;
};

// Rises to +1 over 0..0.1, falls to -1 over 0.1..0.9, rises to 0 over 0.9..1.
class RampOscillator : public WaveOscillator {
public:
    float value(float offset) const override;
    void processRun(float* values, int count) override;
};

// Short ramps of a twentieth of the period between +1 and -1 plateaus.
class SquareOscillator : public WaveOscillator {
public:
    float value(float offset) const override;
    void processRun(float* values, int count) override;
};
