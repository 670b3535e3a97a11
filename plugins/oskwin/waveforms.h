// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// The five waveforms of an LFO. Each starts at 0 at phase 0 and goes
// positive first; all but the sine are built from straight segments over
// the two half cycles (see halfCycleAt).
#pragma once

#include <algorithm>

#include "float_sine.h"
#include "wave_oscillator.h"

class SineOscillator : public WaveOscillator {
public:
    float value(float offset) const override;
    // value(0) then advance(), worked out in place, with the angle the run
    // takes; for a step within one cycle (stepWithinOneCycle()) only.
    float next() {
        const float v = amplitude * sineOf(angle());
        stepPhase();
        return v;
    }
    // next() of two sines at once, whose sines then share one two-lane
    // evaluation: the same values for about the cost of one.
    static void nextOfBoth(SineOscillator& a, SineOscillator& b, float& valueA, float& valueB) {
        float sineA;
        float sineB;
        sinesOfPair(a.angle(), b.angle(), sineA, sineB);
        valueA = a.amplitude * sineA;
        valueB = b.amplitude * sineB;
        a.stepPhase();
        b.stepPhase();
    }
    // The phases of the run first, then all the sines in one vectorised loop
    // (a few frames take next() instead, with the same values).
    void processRun(float* values, int count) override;

private:
    // processRun()'s angles for a step of a cycle or more, or backwards (out
    // of line, so that the usual run needs no stack).
    [[gnu::noinline]] void anglesOfAnyStep(float* angles, int count);
    // The angle at the running phase: value(0)'s, as the phase is never -0
    // (which alone would turn into +0 when the zero offset is added).
    float angle() const { return static_cast<float>(phase) * kRadiansPerCycle; }
    static constexpr float kRadiansPerCycle = 6.2831855f;
};

// 0 -> +1 at 0.25 -> 0 at 0.5 -> -1 at 0.75 -> 0.
class TriangleOscillator : public WaveOscillator {
public:
    float value(float offset) const override;
    float next() { return nextOf<TriangleOscillator>(); }
    void processRun(float* values, int count) override;
};

// Rises to +1 over 0..0.4, falls to -1 over 0.4..0.6, rises to 0 over 0.6..1.
class SawtoothOscillator : public WaveOscillator {
public:
    float value(float offset) const override;
    float next() { return nextOf<SawtoothOscillator>(); }
    void processRun(float* values, int count) override;
};

// Rises to +1 over 0..0.1, falls to -1 over 0.1..0.9, rises to 0 over 0.9..1.
class RampOscillator : public WaveOscillator {
public:
    float value(float offset) const override;
    float next() { return nextOf<RampOscillator>(); }
    void processRun(float* values, int count) override;
};

// Short ramps of a twentieth of the period between +1 and -1 plateaus.
class SquareOscillator : public WaveOscillator {
public:
    float value(float offset) const override;
    float next() { return nextOf<SquareOscillator>(); }
    void processRun(float* values, int count) override;
};

// The values are defined here rather than in the .cpp so that a caller that
// names the kind (next(), WaveLfo::next()) works them out in place.

namespace wave_shapes {

// Both saw shapes are made of the same two segment pairs, in opposite halves.
inline float slowRiseFastFall(float f) { return f < 0.8f ? 1.25f * f : 1.0f - 5.0f * (f - 0.8f); }
inline float fastRiseSlowFall(float f) { return f < 0.2f ? 5.0f * f : 1.0f - 1.25f * (f - 0.2f); }

}  // namespace wave_shapes

// The same sine as processRun(), so a single read and a run agree.
inline float SineOscillator::value(float offset) const {
    const float position = static_cast<float>(phase + static_cast<double>(offset));
    return amplitude * sineOf(position * kRadiansPerCycle);
}

inline float TriangleOscillator::value(float offset) const {
    const HalfCycle h = halfCycleAt(offset);
    const float u = h.f < 0.5f ? 2.0f * h.f : 1.0f - 2.0f * (h.f - 0.5f);
    return amplitude * (h.secondHalf ? -u : u);
}

inline float SawtoothOscillator::value(float offset) const {
    const HalfCycle h = halfCycleAt(offset);
    return amplitude * (h.secondHalf ? -wave_shapes::fastRiseSlowFall(h.f) : wave_shapes::slowRiseFastFall(h.f));
}

inline float RampOscillator::value(float offset) const {
    const HalfCycle h = halfCycleAt(offset);
    return amplitude * (h.secondHalf ? -wave_shapes::slowRiseFastFall(h.f) : wave_shapes::fastRiseSlowFall(h.f));
}

inline float SquareOscillator::value(float offset) const {
    const HalfCycle h = halfCycleAt(offset);
    const float w = std::min(h.f < 0.5f ? 10.0f * h.f : 5.0f - 10.0f * (h.f - 0.5f), 1.0f);
    return amplitude * (h.secondHalf ? -w : w);
}
