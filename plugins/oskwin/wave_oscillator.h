// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// One low-frequency waveform running over a phase measured in cycles.
// WaveOscillator keeps the phase; each kind (waveforms.h) only says what
// value a phase has.
#pragma once

#include "small_trunc.h"

class WaveOscillator {
public:
    WaveOscillator() = default;
    virtual ~WaveOscillator() = default;

    // Takes the rate, re-derives the increment and restarts at the start phase.
    virtual void setSampleRate(float sr);
    // Back to the start phase.
    virtual void reset();
    // The start phase, reduced to [0, 1): callers pass up to 2 (two phases
    // added); anything non-finite starts at 0.
    virtual void setPhaseOffset(float p);
    virtual float getPhaseOffset() const { return phaseOffset; }
    // One sample on.
    virtual void advance() { stepPhaseAnyIncrement(); }
    // value(0) then advance() for each of `count` samples.
    virtual void processRun(float* values, int count);
    // The waveform at phase + offset, times the amplitude.
    virtual float value(float offset) const;
    virtual float current() const { return value(0.0f); }
    // Hz; the phase keeps running.
    virtual void setFrequency(float hz);
    virtual float getFrequency() const { return frequency; }
    virtual void setAmplitude(float a) { amplitude = a; }
    virtual float getAmplitude() const { return amplitude; }

    double getPhase() const { return phase; }
    // Takes the running phase of an oscillator that ran alone.
    void followPhase(const WaveOscillator& leader) { phase = leader.phase; }
    // Whether a step stays below one cycle and runs forwards, as every
    // frequency in range gives (then one subtraction wraps the phase).
    bool stepWithinOneCycle() const { return increment >= 0.0 && increment < 1.0; }

protected:
    // phase + offset as the kinds read it: t = 2 (phase + offset) as a float,
    // its fractional part f, and whether t lies strictly inside (1, 2).
    struct HalfCycle {
        float f;
        bool secondHalf;
    };
    // Here, not in the .cpp, so the kinds' run loops inline it.
    HalfCycle halfCycleAt(float offset) const {
        const float t = static_cast<float>(2.0 * (phase + static_cast<double>(offset)));
        return {t - truncSmall(t), t > 1.0f && t < 2.0f};  // t in 0..4
    }

    // One sample on. With a step in [0, 1), as every frequency in range
    // gives, a single subtraction keeps the phase in [0, 1).
    void stepPhase() {
        phase += increment;
        if (phase >= 1.0) phase -= 1.0;
    }
    // The same for any step: only a frequency outside its range steps a
    // cycle or more, or backwards; whole cycles are then dropped, so the
    // phase stays in [0, 1).
    void stepPhaseAnyIncrement() {
        stepPhase();
        if (!(phase >= 0.0 && phase < 1.0)) phase = wholeCyclesDropped(phase);
    }
    static double wholeCyclesDropped(double p);

    // value(0) then advance() for a kind whose value() the compiler can see,
    // called by name so it inlines; for a step within one cycle only.
    template <class Kind>
    float nextOf() {
        const float v = static_cast<const Kind&>(*this).Kind::value(0.0f);
        stepPhase();
        return v;
    }

    // processRun() for a kind whose value() the compiler can see: called by
    // name rather than virtually, so it inlines into the loop.
    template <class Kind>
    void runKind(float* values, int count) {
        const Kind& self = static_cast<const Kind&>(*this);
        if (stepWithinOneCycle()) {
            for (int i = 0; i < count; ++i) {
                values[i] = self.Kind::value(0.0f);
                stepPhase();
            }
        } else {
            for (int i = 0; i < count; ++i) {
                values[i] = self.Kind::value(0.0f);
                stepPhaseAnyIncrement();
            }
        }
    }

    float sampleRate = 44100.0f;
    float phaseOffset = 0.0f;
    float frequency = 1.0f;
    float amplitude = 1.0f;
    // The running phase and its step are kept in double: in 32 bits a 0.01 Hz
    // step at high sample rates falls below half a unit of the phase and the
    // oscillator would stand still (or run visibly fast or slow).
    double phase = 0.0;
    double increment = 1.0 / 44100.0;
};
