// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
#include "wave_oscillator.h"

#include <cmath>

void WaveOscillator::setSampleRate(float sr) {
    sampleRate = sr;
    setFrequency(frequency);
    reset();
}

void WaveOscillator::reset() { phase = phaseOffset; }

void WaveOscillator::setPhaseOffset(float p) {
    float reduced = std::isfinite(p) ? p - std::floor(p) : 0.0f;
    if (reduced >= 1.0f) reduced = 0.0f;  // a tiny negative p rounds up to 1
    phaseOffset = reduced;
    reset();
}

double WaveOscillator::wholeCyclesDropped(double p) {
    const double reduced = p - std::floor(p);
    return reduced < 1.0 ? reduced : 0.0;  // a tiny negative p rounds up to 1
}

void WaveOscillator::processRun(float* values, int count) {
    for (int i = 0; i < count; ++i) {
        values[i] = value(0.0f);
        advance();
    }
}

float WaveOscillator::value(float) const { return 0.0f; }

void WaveOscillator::setFrequency(float hz) {
    frequency = hz;
    increment = static_cast<double>(hz) / static_cast<double>(sampleRate);
}
