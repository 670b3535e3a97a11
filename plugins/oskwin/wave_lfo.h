// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// One LFO: five phase-locked oscillators, one of them selected as output.
// All five share frequency, rate, start phase and amplitude and are reset
// together; only the selected one runs, and the one a waveform change
// selects takes up its phase, so the change continues at the same phase.
#pragma once

#include "waveforms.h"

class WaveLfo {
public:
    static constexpr int kNumWaveforms = 5;
    static constexpr float kMinFrequency = 0.01f;
    static constexpr float kMaxFrequency = 50.0f;

    WaveLfo();
    WaveLfo(const WaveLfo&) = delete;  // `selected` points into this object
    WaveLfo& operator=(const WaveLfo&) = delete;

    // trunc(5 v), unlimited: 1.0 gives 5, the second entry for the square
    // (NaN: 0).
    static int waveformNumberFor(float v);
    // 0..1 to the oscillator index: the waveform number within 0..4.
    static int waveformIndexFor(float v);
    // 0..1 to Hz, 0.01 at 0 up to 50 at 1; other values follow the same
    // line (usableValue: non-finite counts as 0), and the oscillators drop
    // whole cycles where the step reaches one cycle or runs backwards.
    static float frequencyHzFor(float v);

    // Picks the output waveform; phases run on.
    void setWaveform(float v);
    // Retunes; phases run on, so the rate changes without a jump.
    void setFrequency(float v);
    // Amplitude of all five, as sent (usableValue: non-finite counts as 0).
    void setRange(float v);
    // Takes the rate and restarts at the start phase.
    void setSampleRate(float sr);
    // Start phase in cycles (0..2 when two phases are added); restarts.
    void setStartPhase(float p);
    void reset();

    float value() const { return selected->value(0.0f); }
    void advance();
    // value() then advance() for each of `count` samples.
    void processRun(float* values, int count);
    // value() then advance(), inline, for runs of a few samples: the
    // selected kind works its value out in place (no virtual run). Only
    // while stepsWithinOneCycle().
    float next();
    bool runsSine() const { return selectedIndex == 0; }
    // next() of two LFOs that both runsSine(), valueA of a and valueB of b:
    // the two sines are worked out together.
    static void nextOfTwoSines(WaveLfo& a, WaveLfo& b, float& valueA, float& valueB) {
        SineOscillator::nextOfBoth(a.sine, b.sine, valueA, valueB);
    }
    // Whether the frequency steps less than a cycle per sample and forwards,
    // as every frequency in range does.
    bool stepsWithinOneCycle() const { return sine.stepWithinOneCycle(); }  // the five share one step

    int waveformIndex() const { return selectedIndex; }
    float getWaveform() const { return waveform; }
    float getStartPhase() const { return startPhase; }
    float getFrequencyHz() const { return frequencyHz; }
    float getRange() const { return range; }
    double getPhase() const { return selected->getPhase(); }

private:
    template <class Action>
    void forEachOscillator(Action action);

    SineOscillator sine;
    TriangleOscillator triangle;
    SawtoothOscillator sawtooth;
    RampOscillator ramp;
    SquareOscillator square;
    WaveOscillator* selected = &sine;
    int selectedIndex = 0;

    float waveform = 0.0f;
    float startPhase = 0.0f;
    float sampleRate = 44100.0f;
    float frequencyValue = 1.0f;
    float frequencyHz = kMaxFrequency;
    float range = 1.0f;
};

inline float WaveLfo::next() {
    switch (selectedIndex) {
        case 0: return sine.next();
        case 1: return triangle.next();
        case 2: return sawtooth.next();
        case 3: return ramp.next();
        default: return square.next();
    }
}
