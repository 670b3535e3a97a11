// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// The five waveforms and the phase keeping they share.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#include "lfo_reference.h"
#include "waveforms.h"

namespace {

// Checks the WaveOscillator classes against hand-worked points and the lfo_reference functions. A
// waveform is picked by a kind number from 0 to 4, which this name table, makeKind and
// lfo_reference::wave must read in the same order. Single points go through valueAt; longer checks
// step with advance() or render with processRun, and compare the phase with one worked out
// separately in double. The value belongs to the phase before the step, so current() is read first
// and advance() called after it.
const char* const kKindNames[] = {"sine", "triangle", "sawtooth", "ramp", "square"};

// Returns a fresh oscillator with its defaults, so no state passes between checks. The default
// branch serves kind 4 but also takes numbers outside the table, so a sixth kind without its own
// case would be tested as a square.
std::unique_ptr<WaveOscillator> makeKind(int kind) {
    switch (kind) {
        case 0: return std::make_unique<SineOscillator>();
        case 1: return std::make_unique<TriangleOscillator>();
        case 2: return std::make_unique<SawtoothOscillator>();
        case 3: return std::make_unique<RampOscillator>();
        default: return std::make_unique<SquareOscillator>();
    }
}

// The kind's value at `phase` (amplitude 1 unless given).
float valueAt(int kind, float phase, float amplitude = 1.0f) {
    auto oscillator = makeKind(kind);
    oscillator->setAmplitude(amplitude);
    oscillator->setPhaseOffset(phase);
    return oscillator->current();
}

const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();

// Distance in ulps between two floats of the same sign (or zero).
int64_t ulpsApart(float a, float b) {
    int32_t x;
    int32_t y;
    std::memcpy(&x, &a, sizeof x);
    std::memcpy(&y, &b, sizeof y);
    // Float bits are sign and magnitude, so a negative value becomes minus its magnitude bits.
    // Neighbouring floats then differ by 1 (1.0f is 0x3f800000, the next float 0x3f800001), and
    // +0.0 and -0.0 both become 0. The 64-bit type keeps the difference of two far-apart values
    // from overflowing.
    const int64_t ix = x < 0 ? -static_cast<int64_t>(x & 0x7fffffff) : x;
    const int64_t iy = y < 0 ? -static_cast<int64_t>(y & 0x7fffffff) : y;
    return ix > iy ? ix - iy : iy - ix;
}

}  // namespace

// The phases are multiples of 1/8, which binary floats hold exactly, so no tolerance is needed.
// The triangle falls from 0 at 0.5 to -1 at 0.75 and so gives exactly -0.5 at 0.625.
TEST(WaveOscillator, ExactValuesAtTheKeyPhases) {
    struct Case {
        int kind;
        float phase;
        float expected;
    };
    const Case cases[] = {
        {1, 0.0f, 0.0f},   {1, 0.125f, 0.5f},  {1, 0.25f, 1.0f}, {1, 0.5f, 0.0f}, {1, 0.625f, -0.5f},
        {1, 0.75f, -1.0f}, {1, 0.875f, -0.5f}, {2, 0.0f, 0.0f},  {2, 0.5f, 0.0f}, {3, 0.0f, 0.0f},
        {3, 0.5f, 0.0f},   {4, 0.0f, 0.0f},    {4, 0.25f, 1.0f}, {4, 0.5f, 0.0f}, {4, 0.75f, -1.0f},
    };
    for (const Case& c : cases)
        EXPECT_EQ(valueAt(c.kind, c.phase), c.expected) << kKindNames[c.kind] << " at " << c.phase;
}

TEST(WaveOscillator, ValuesAtTheCornersOfEachShape) {
    // Phases that are not exact in binary land within float rounding.
    struct Case {
        int kind;
        float phase;
        float expected;
    };
    // The rows pin where the shapes turn. The sawtooth climbs to 1 at 0.4 and drops to -1 at 0.6,
    // so 0.45 gives 1 - 0.05 / 0.1 = 0.5. The ramp peaks at 0.1 and falls until 0.9, so 0.3 gives
    // 1 - 2 x 0.2 / 0.8 = 0.5. The square's first edge is 0.05 wide, so 0.025 lies halfway up.
    const Case cases[] = {
        {0, 0.25f, 1.0f},   {0, 0.5f, 0.0f},  {0, 0.75f, -1.0f}, {0, 1.0f / 12.0f, 0.5f}, {2, 0.2f, 0.5f},
        {2, 0.4f, 1.0f},    {2, 0.6f, -1.0f}, {2, 0.8f, -0.5f},  {2, 0.45f, 0.5f},        {3, 0.05f, 0.5f},
        {3, 0.1f, 1.0f},    {3, 0.3f, 0.5f},  {3, 0.7f, -0.5f},  {3, 0.9f, -1.0f},        {4, 0.025f, 0.5f},
        {4, 0.05f, 1.0f},   {4, 0.45f, 1.0f}, {4, 0.475f, 0.5f}, {4, 0.55f, -1.0f},       {4, 0.95f, -1.0f},
        {4, 0.975f, -0.5f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(valueAt(c.kind, c.phase), c.expected, 1e-6f) << kKindNames[c.kind] << " at " << c.phase;
}

TEST(WaveOscillator, EveryKindFollowsItsShapeOverAPeriodScaledByTheAmplitude) {
    const float amplitudes[] = {1.0f, 0.35f, 0.0f};
    for (int kind = 0; kind < 5; ++kind) {
        for (float amplitude : amplitudes) {
            for (int k = 0; k < 2000; ++k) {
                const float phase = static_cast<float>(k) / 2000.0f;
                const double expected = amplitude * lfo_reference::wave(kind, phase);
                ASSERT_NEAR(valueAt(kind, phase, amplitude), expected, 3e-6)
                    << kKindNames[kind] << " at " << phase << " amplitude " << amplitude;
            }
        }
    }
}

TEST(WaveOscillator, TheBaseHasNoWaveform) {
    WaveOscillator base;
    // At a quarter cycle all five kinds are far from zero (sawtooth and ramp give 0.625, the
    // others 1), so a zero here cannot be a shape crossing zero.
    base.setPhaseOffset(0.25f);
    EXPECT_EQ(base.current(), 0.0f);
}

TEST(WaveOscillator, StartPhasesAreReducedToOneCycle) {
    struct Case {
        float offset;
        float start;
    };
    // Whole cycles are dropped and negatives count back from the end, so -0.25 starts at 0.75. For
    // -1e-9 the fraction 0.999999999 rounds to 1.0f, which is no longer below 1, so the expected
    // start is 0. NaN and the infinities start at 0 too.
    const Case cases[] = {
        {0.0f, 0.0f},    {0.3f, 0.3f},   {0.999f, 0.999f}, {1.0f, 0.0f}, {1.5f, 0.5f}, {2.0f, 0.0f},  {1.25f, 0.25f},
        {-0.25f, 0.75f}, {7.25f, 0.25f}, {-1e-9f, 0.0f},   {kNaN, 0.0f}, {kInf, 0.0f}, {-kInf, 0.0f},
    };
    for (const Case& c : cases) {
        SquareOscillator oscillator;
        // Moves the phase off zero first, so the checks below also show that a new offset replaces
        // the running phase and not just the stored start.
        for (int n = 0; n < 100; ++n) oscillator.advance();
        oscillator.setPhaseOffset(c.offset);
        EXPECT_FLOAT_EQ(oscillator.getPhaseOffset(), c.start) << c.offset;
        EXPECT_EQ(oscillator.getPhase(), static_cast<double>(oscillator.getPhaseOffset())) << c.offset;
        EXPECT_GE(oscillator.getPhase(), 0.0);
        EXPECT_LT(oscillator.getPhase(), 1.0);
    }
}

TEST(WaveOscillator, StartAtTwoCyclesRunsExactlyAsStartAtZero) {
    for (int kind = 0; kind < 5; ++kind) {
        auto fromTwo = makeKind(kind);
        auto fromZero = makeKind(kind);
        fromTwo->setFrequency(7.0f);
        fromZero->setFrequency(7.0f);
        fromTwo->setPhaseOffset(2.0f);
        fromZero->setPhaseOffset(0.0f);
        EXPECT_NEAR(fromTwo->current(), 0.0f, 1e-6f) << kKindNames[kind];
        // At 7 Hz and the default rate this covers about 1.6 cycles, so a wrap is included. Exact
        // equality is fair because 2.0 reduces to exactly 0 and both phases then go through
        // identical additions.
        for (int n = 0; n < 10000; ++n) {
            ASSERT_EQ(fromTwo->current(), fromZero->current()) << kKindNames[kind] << " sample " << n;
            fromTwo->advance();
            fromZero->advance();
        }
    }
}

TEST(WaveOscillator, AdvanceStepsByFrequencyOverRateAndWrapsOnce) {
    struct Case {
        float rate;
        float hz;
        double start;
    };
    const Case cases[] = {
        {44100.0f, 12.5f, 0.0}, {1000.0f, 50.0f, 0.9}, {8000.0f, 3.3f, 0.5}, {384000.0f, 0.01f, 0.75}};
    for (const Case& c : cases) {
        TriangleOscillator oscillator;
        oscillator.setFrequency(c.hz);
        oscillator.setSampleRate(c.rate);
        oscillator.setPhaseOffset(static_cast<float>(c.start));
        EXPECT_EQ(oscillator.getFrequency(), c.hz);
        const double step = static_cast<double>(c.hz) / c.rate;
        for (int n = 1; n <= 20000; ++n) {
            oscillator.advance();
            // The phase is worked out from n instead of summed, so rounding does not build up on
            // this side. The start is narrowed to float as the setter receives it: 0.9f is about
            // 2.4e-8 below 0.9, which alone would exceed the 1e-9 limit.
            const double expected = lfo_reference::fraction(static_cast<float>(c.start) + n * step);
            const double phase = oscillator.getPhase();
            ASSERT_GE(phase, 0.0);
            ASSERT_LT(phase, 1.0);
            // Compare on the circle: 0.9999999 and 0.0000001 are neighbours.
            const double distance = std::fabs(phase - expected);
            ASSERT_LT(std::min(distance, 1.0 - distance), 1e-9) << c.rate << " Hz " << c.hz << " sample " << n;
        }
    }
}

TEST(WaveOscillator, SlowestRateStillMovesAtTheHighestSampleRate) {
    // 0.01 Hz at 384 kHz is a step of 2.6e-8 cycles: below half a float unit
    // at phase 0.5, so a 32-bit phase would never leave it.
    TriangleOscillator oscillator;
    oscillator.setFrequency(0.01f);
    oscillator.setSampleRate(384000.0f);
    oscillator.setPhaseOffset(0.5f);
    for (int n = 0; n < 960000; ++n) oscillator.advance();  // 2.5 s: a fortieth of a cycle
    // One step is 2.6e-8 cycles, so a single lost or extra step would already exceed the 1e-9
    // limit. The rounding of 0.01f itself shifts the result by only about 6e-10.
    EXPECT_NEAR(oscillator.getPhase(), 0.525, 1e-9);
    EXPECT_NEAR(oscillator.current(), lfo_reference::wave(1, 0.525), 1e-6);
}

TEST(WaveOscillator, RetuningKeepsThePhaseAndANewRateRestarts) {
    SawtoothOscillator oscillator;
    oscillator.setFrequency(10.0f);
    oscillator.setSampleRate(1000.0f);
    oscillator.setPhaseOffset(0.2f);
    for (int n = 0; n < 30; ++n) oscillator.advance();  // 0.2 + 0.3
    const double before = oscillator.getPhase();
    EXPECT_NEAR(before, 0.5, 1e-7);
    // A new frequency changes the step and leaves the phase alone to the last bit, so retuning
    // makes no jump. The next step is 20 / 1000 = 0.02, from 0.5 to 0.52.
    oscillator.setFrequency(20.0f);
    EXPECT_EQ(oscillator.getPhase(), before);
    oscillator.advance();
    EXPECT_NEAR(oscillator.getPhase(), 0.52, 1e-7);
    oscillator.setAmplitude(0.5f);
    EXPECT_NEAR(oscillator.getPhase(), 0.52, 1e-7);
    EXPECT_EQ(oscillator.getAmplitude(), 0.5f);

    oscillator.setSampleRate(2000.0f);  // back to the start phase, step re-derived
    EXPECT_FLOAT_EQ(static_cast<float>(oscillator.getPhase()), 0.2f);
    // The step is now 20 / 2000 = 0.01; with the old step the phase would reach 0.22.
    oscillator.advance();
    EXPECT_NEAR(oscillator.getPhase(), 0.21, 1e-7);
    oscillator.reset();
    EXPECT_FLOAT_EQ(static_cast<float>(oscillator.getPhase()), 0.2f);
}

TEST(WaveOscillator, FreshOscillatorRunsAtOneHertzFromPhaseZero) {
    SineOscillator oscillator;
    EXPECT_EQ(oscillator.getFrequency(), 1.0f);
    EXPECT_EQ(oscillator.getAmplitude(), 1.0f);
    EXPECT_EQ(oscillator.getPhaseOffset(), 0.0f);
    EXPECT_EQ(oscillator.getPhase(), 0.0);
    // 11025 steps make a quarter cycle at a default rate of 44100 Hz. At 48000 Hz the phase would
    // stop near 0.23 and the sine near 0.992, far outside the tolerance.
    for (int n = 0; n < 11025; ++n) oscillator.advance();
    EXPECT_NEAR(oscillator.current(), 1.0f, 1e-6f);  // a quarter second: the crest
}

// A sine rendered in runs of uneven lengths: each value is the amplitude
// times the sine of the float angle float(phase) * 6.2831855f, rounded once,
// where the phase steps by hz / rate in double and wraps below 1; the
// oscillator ends each run on the phase after its last value.
TEST(WaveOscillator, SineRunsFollowThePhaseStepsAndRoundEachSineOnce) {
    struct Case {
        float rate;
        float hz;
        float start;
        float amplitude;
    };
    const Case cases[] = {{44100.0f, 12.5075f, 0.0f, 1.0f},
                          {48000.0f, 50.0f, 0.3f, 0.35f},
                          {8000.0f, 49.9f, 0.99f, 1.0f},
                          {384000.0f, 0.01f, 0.75f, 0.8f},
                          {1000.0f, 33.0f, 0.5f, 0.0f}};
    // Uneven lengths put the run borders at odd places, so a phase lost or repeated between two
    // calls shows in the values that follow.
    const int runs[] = {1, 7, 256, 333, 2, 1000, 64};
    for (const Case& c : cases) {
        SineOscillator oscillator;
        oscillator.setFrequency(c.hz);
        oscillator.setSampleRate(c.rate);
        oscillator.setAmplitude(c.amplitude);
        oscillator.setPhaseOffset(c.start);
        const double step = static_cast<double>(c.hz) / static_cast<double>(c.rate);
        double phase = static_cast<double>(oscillator.getPhaseOffset());
        int n = 0;
        for (int length : runs) {
            std::vector<float> values(static_cast<size_t>(length));
            oscillator.processRun(values.data(), length);
            for (int i = 0; i < length; ++i, ++n) {
                const float angle = static_cast<float>(phase) * 6.2831855f;
                const float expected = c.amplitude * static_cast<float>(std::sin(static_cast<double>(angle)));
                const float got = values[static_cast<size_t>(i)];
                // With amplitude 0 the expected value can be -0.0, which ulpsApart counts as equal
                // to 0.0.
                ASSERT_LE(ulpsApart(got, expected), 1) << c.rate << " Hz " << c.hz << " sample " << n;
                ASSERT_NEAR(got, c.amplitude * lfo_reference::wave(0, phase), 1e-6) << "sample " << n;
                phase += step;
                // One subtraction is enough because the step is far below 1. Summing step by step
                // repeats the oscillator's own rounding; n x step could differ in the low bits and
                // fail the exact comparison after the run.
                if (phase >= 1.0) phase -= 1.0;
            }
            ASSERT_EQ(oscillator.getPhase(), phase) << c.rate << " Hz " << c.hz << " after sample " << n;
        }
    }
}

// Every kind's run gives what value() then advance() give sample by sample,
// and leaves the same phase (the other kinds keep their per-sample path).
TEST(WaveOscillator, EveryKindRendersARunAsItsValuesOneByOne) {
    for (int kind = 0; kind < 5; ++kind) {
        auto runner = makeKind(kind);
        auto stepper = makeKind(kind);
        for (auto* o : {runner.get(), stepper.get()}) {
            o->setFrequency(3.7f);
            o->setSampleRate(1000.0f);
            o->setAmplitude(0.6f);
            o->setPhaseOffset(0.15f);
        }
        float values[300];
        runner->processRun(values, 300);
        for (int i = 0; i < 300; ++i) {
            const double phase = stepper->getPhase();
            ASSERT_NEAR(values[i], 0.6 * lfo_reference::wave(kind, phase), 3e-6) << kKindNames[kind] << " " << i;
            ASSERT_LE(ulpsApart(values[i], stepper->current()), 1) << kKindNames[kind] << " sample " << i;
            stepper->advance();
        }
        EXPECT_EQ(runner->getPhase(), stepper->getPhase()) << kKindNames[kind];
    }
}
