// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
#include "wave_lfo.h"

#include <algorithm>

#include "text.h"
#include "unit_interval.h"

// The setters and reset go through here to reach all five kinds, so an idle one already has the
// current step, amplitude and start phase when selected.
template <class Action>
void WaveLfo::forEachOscillator(Action action) {
    action(sine);
    action(triangle);
    action(sawtooth);
    action(ramp);
    action(square);
}

WaveLfo::WaveLfo() {
    forEachOscillator([this](WaveOscillator& o) {
        o.setFrequency(frequencyHz);
        o.setSampleRate(sampleRate);
        o.setAmplitude(range);
    });
}

int WaveLfo::waveformNumberFor(float v) { return truncToInt32(5.0f * v); }

// The clamp folds 1.0 (number 5) onto index 4, the square, and negative numbers onto 0.
int WaveLfo::waveformIndexFor(float v) { return std::clamp(waveformNumberFor(v), 0, kNumWaveforms - 1); }

// For example, 0.25 gives 49.99 x 0.25 + 0.01 = 12.5075 Hz.
float WaveLfo::frequencyHzFor(float v) { return (kMaxFrequency - kMinFrequency) * usableValue(v) + kMinFrequency; }

void WaveLfo::setWaveform(float v) {
    waveform = v;
    selectedIndex = waveformIndexFor(v);
    WaveOscillator* const kinds[kNumWaveforms] = {&sine, &triangle, &sawtooth, &ramp, &square};
    // Must come before `selected` moves: the old selection holds the only phase kept running.
    // Reselecting the same kind copies its phase onto itself.
    kinds[selectedIndex]->followPhase(*selected);
    selected = kinds[selectedIndex];
}

void WaveLfo::setFrequency(float v) {
    frequencyValue = v;
    frequencyHz = frequencyHzFor(v);
    forEachOscillator([this](WaveOscillator& o) { o.setFrequency(frequencyHz); });
}

void WaveLfo::setRange(float v) {
    range = usableValue(v);
    forEachOscillator([this](WaveOscillator& o) { o.setAmplitude(range); });
}

void WaveLfo::setSampleRate(float sr) {
    sampleRate = sr;
    setFrequency(frequencyValue);
    // Each oscillator re-derives its step from the new rate here; the preceding call still divided
    // by the old one.
    forEachOscillator([sr](WaveOscillator& o) { o.setSampleRate(sr); });
    reset();
}

void WaveLfo::setStartPhase(float p) {
    // Kept as passed, while the oscillators reduce it to [0, 1): 1.25 starts them at 0.25.
    startPhase = p;
    forEachOscillator([p](WaveOscillator& o) { o.setPhaseOffset(p); });
    reset();
}

void WaveLfo::reset() {
    forEachOscillator([](WaveOscillator& o) { o.reset(); });
}

void WaveLfo::advance() { selected->advance(); }

void WaveLfo::processRun(float* values, int count) { selected->processRun(values, count); }
