// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// One LFO: waveform choice, frequency mapping, range, restarts; and the
// gain laws that turn the blend of two LFOs into channel gains.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "lfo_reference.h"
#include "modulation_gains.h"
#include "wave_lfo.h"

namespace {

// Checks a single WaveLfo, then the two functions that turn a modulation value into channel gains.
// An LFO is configured through its setters, stepped with advance() or rendered with processRun(),
// and its value and phase are compared with lfo_reference. The order of calls matters: setting a
// start phase or a sample rate puts the phase back to the start, while frequency, range and
// waveform leave it running.
const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();

uint32_t bitsOf(float v) {
    uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    return bits;
}

struct LfoSetting {
    float rate, frequency, start, range;
};

void setUp(WaveLfo& lfo, const LfoSetting& s, float waveform) {
    lfo.setSampleRate(s.rate);
    lfo.setFrequency(s.frequency);
    lfo.setRange(s.range);
    lfo.setStartPhase(s.start);
    lfo.setWaveform(waveform);
}

// In range, from the slowest step at the highest rate to the fastest at the
// lowest, starts on and beside the corners of the shapes.
const LfoSetting kSettings[] = {{44100.0f, 0.25f, 0.0f, 1.0f},
                                {8000.0f, 1.0f, 0.2f, 0.6f},
                                {384000.0f, 0.0f, 0.75f, 0.35f},
                                {48000.0f, 0.73f, 1.9999f, 1.0f}};
const float kWaveforms[] = {0.0f, 0.2f, 0.4f, 0.6f, 0.8f};

}  // namespace

TEST(WaveLfo, FreshLfoIsAFiftyHertzFullRangeSineFromPhaseZero) {
    WaveLfo lfo;
    EXPECT_EQ(lfo.waveformIndex(), 0);
    EXPECT_EQ(lfo.getFrequencyHz(), 50.0f);
    EXPECT_EQ(lfo.getRange(), 1.0f);
    EXPECT_EQ(lfo.getPhase(), 0.0);
    for (int n = 0; n < 441; ++n) lfo.advance();  // 10 ms at 44.1 kHz: half a cycle
    EXPECT_NEAR(lfo.getPhase(), 0.5, 1e-9);
    // value() reads the present phase without moving it, so this step brings the sine just past
    // the half cycle, where it has dropped below zero.
    lfo.advance();
    EXPECT_NEAR(lfo.value(), std::sin(lfo_reference::kTwoPi * (0.5 + 50.0 / 44100.0)), 1e-6);
}

TEST(WaveLfo, WaveformSelectorPicksOneOfTheFiveKinds) {
    struct Case {
        float v;
        int kind;
    };
    // The number is 5v cut to an integer and held to 0..4: 0.79 gives 3.95 and so 3, while 1.0
    // gives 5 and is held at 4. NaN and negative values end at 0.
    const Case cases[] = {{0.0f, 0}, {0.19f, 0}, {0.2f, 1},  {0.39f, 1}, {0.4f, 2}, {0.6f, 3}, {0.79f, 3}, {0.8f, 4},
                          {1.0f, 4}, {1.5f, 4},  {-0.1f, 0}, {-3.0f, 0}, {kNaN, 0}, {kInf, 4}, {-kInf, 0}, {1e30f, 4}};
    for (const Case& c : cases) {
        EXPECT_EQ(WaveLfo::waveformIndexFor(c.v), c.kind) << c.v;
        WaveLfo lfo;
        lfo.setSampleRate(1000.0f);
        lfo.setFrequency(0.0f);
        lfo.setStartPhase(0.3f);  // where the five kinds all differ
        lfo.setWaveform(c.v);
        EXPECT_EQ(lfo.waveformIndex(), c.kind) << c.v;
        // At phase 0.3 the reference gives about 0.951 for the sine, then 0.8, 0.75, 0.5 and 1 for
        // kinds 1 to 4, so a wrong kind cannot pass.
        EXPECT_NEAR(lfo.value(), lfo_reference::wave(c.kind, 0.3), 2e-6) << c.v;
        // The getter returns the selector as sent, while waveformIndex() gives the limited number.
        EXPECT_TRUE(std::isnan(c.v) ? std::isnan(lfo.getWaveform()) : lfo.getWaveform() == c.v) << c.v;
    }
}

// Values outside 0..1 follow the same line (a negative frequency runs the
// waveform backwards); a non-finite value counts as 0.
TEST(WaveLfo, FrequencySpansOneHundredthToFiftyHertz) {
    struct Case {
        float v;
        double hz;
    };
    const Case
        cases
            [] =
                {
                    {0.0f, 0.01},  {1.0f, 50.0},  {0.25f, 12.5075},    {0.5f, 25.005},
                    {0.1f, 5.009}, {kNaN, 0.01},  {-2.0f, -99.97},     {3.0f, 149.98},
                    {kInf, 0.01},  {-kInf, 0.01}, {1e30f, 49990000.01}};  // held at 1e6: thousands of cycles a sample
    for (const Case& c : cases) {
        // The tolerance grows with the frequency because the result is a float, whose spacing
        // grows with its size.
        EXPECT_NEAR(WaveLfo::frequencyHzFor(c.v), c.hz, 1e-5 * std::fabs(c.hz)) << c.v;
        WaveLfo lfo;
        lfo.setSampleRate(8000.0f);
        lfo.setFrequency(c.v);
        EXPECT_EQ(lfo.getFrequencyHz(), WaveLfo::frequencyHzFor(c.v));
        for (int n = 0; n < 1000; ++n) lfo.advance();
        // For 1e30 the float is 49990000, 0.01 Hz below the exact figure; over 1000 steps at 8 kHz
        // that is 0.00125 of a cycle, far more than the tolerance below.
        const double hz = WaveLfo::frequencyHzFor(c.v);  // the float the oscillators run at
        // For -2.0 the phase moves by -99.97 x 1000 / 8000 = -12.49625 cycles, which wraps to
        // 0.50375.
        EXPECT_NEAR(lfo.getPhase(), lfo_reference::fraction(1000.0 * hz / 8000.0), 1e-6) << c.v;
        // The phase must stay in [0, 1) also when it runs backwards or passes thousands of cycles
        // in one step.
        EXPECT_GE(lfo.getPhase(), 0.0) << c.v;
        EXPECT_LT(lfo.getPhase(), 1.0) << c.v;
    }
}

// The range scales as sent, also outside 0..1; a non-finite one counts as 0.
TEST(WaveLfo, RangeScalesEveryKind) {
    struct Case {
        float v;
        float range;
    };
    const Case cases[] = {{0.4f, 0.4f},   {0.0f, 0.0f}, {1.0f, 1.0f}, {3.0f, 3.0f},
                          {-1.0f, -1.0f}, {kNaN, 0.0f}, {kInf, 0.0f}};
    for (const Case& c : cases) {
        for (int kind = 0; kind < 5; ++kind) {
            WaveLfo lfo;
            // kind / 5 is the lowest selector of each kind: 0, 0.2, 0.4, 0.6 and 0.8.
            lfo.setWaveform(kind / 5.0f);
            lfo.setStartPhase(0.3f);
            lfo.setRange(c.v);
            // getRange() gives the range in effect, so NaN and infinity read back as 0, unlike
            // getWaveform(), which keeps what was sent.
            EXPECT_EQ(lfo.getRange(), c.range);
            EXPECT_NEAR(lfo.value(), c.range * lfo_reference::wave(kind, 0.3), 2e-6) << c.v << " kind " << kind;
        }
    }
}

TEST(WaveLfo, StartPhasesRestartEveryOscillator) {
    struct Case {
        float p;
        double start;
    };
    // Whole cycles are dropped: 1.75 starts at 0.75, 1.0 and 2.0 at 0, and -0.5 wraps up to 0.5.
    const Case cases[] = {{0.0f, 0.0}, {0.5f, 0.5},   {1.0f, 0.0}, {1.5f, 0.5},
                          {2.0f, 0.0}, {1.75f, 0.75}, {kNaN, 0.0}, {-0.5f, 0.5}};
    for (const Case& c : cases) {
        for (int kind = 0; kind < 5; ++kind) {
            WaveLfo lfo;
            lfo.setWaveform(kind / 5.0f);
            // Moves the phase away from zero first, so the check after setStartPhase() shows a
            // restart and not an LFO that never moved.
            for (int n = 0; n < 123; ++n) lfo.advance();
            lfo.setStartPhase(c.p);
            EXPECT_EQ(lfo.getPhase(), c.start) << c.p;
            EXPECT_NEAR(lfo.value(), lfo_reference::wave(kind, c.start), 2e-6) << c.p << " kind " << kind;
            for (int n = 0; n < 77; ++n) lfo.advance();
            // reset() must return to the start phase set above, not to zero.
            lfo.reset();
            EXPECT_EQ(lfo.getPhase(), c.start) << c.p;
        }
    }
}

TEST(WaveLfo, AllFiveRunInLockStepSoSwitchingContinuesAtTheSamePhase) {
    WaveLfo lfo;
    lfo.setSampleRate(48000.0f);
    lfo.setFrequency(0.37f);
    lfo.setStartPhase(0.1f);
    const double step = lfo_reference::frequencyHz(0.37f) / 48000.0;
    int n = 0;
    for (int kind = 0; kind < 5; ++kind) {
        // The added 0.01 keeps each selector clear of the boundary between two kinds.
        lfo.setWaveform(kind / 5.0f + 0.01f);
        for (int i = 0; i < 1777; ++i, ++n) {
            // n counts on across the waveform switches, so one unbroken phase has to fit all five
            // kinds; a switch that restarted or lost a step would shift the later samples.
            const double phase = lfo_reference::fraction(static_cast<double>(0.1f) + n * step);
            ASSERT_NEAR(lfo.value(), lfo_reference::wave(kind, phase), 2e-5) << "kind " << kind << " sample " << n;
            lfo.advance();
        }
    }
}

// Rendered in runs, with the waveform switched between runs: each run
// continues at the phase the last one left, for every kind.
TEST(WaveLfo, RunsContinueAtTheSamePhaseAcrossWaveformSwitches) {
    WaveLfo lfo;
    lfo.setSampleRate(44100.0f);
    lfo.setFrequency(0.6f);
    lfo.setRange(0.7f);
    // Starts at 0.35, since the whole cycle is dropped.
    lfo.setStartPhase(1.35f);
    // The rate as the LFO holds it: a float.
    const double step = static_cast<double>(WaveLfo::frequencyHzFor(0.6f)) / 44100.0;
    const double start = lfo_reference::fraction(static_cast<double>(1.35f));
    struct Run {
        float waveform;
        int length;
    };
    // Lengths from 1 to 511 and a return to the sine after other kinds put the joins at uneven
    // phases. A run must fit the 512 values of the buffer below.
    const Run runs[] = {{0.0f, 256}, {0.5f, 100}, {0.0f, 77}, {0.95f, 256}, {0.25f, 1}, {0.0f, 511}, {0.7f, 300}};
    int n = 0;
    for (const Run& r : runs) {
        lfo.setWaveform(r.waveform);
        const int kind = WaveLfo::waveformIndexFor(r.waveform);
        float values[512];
        // Writes the values with the range applied and moves the phase on by r.length samples.
        lfo.processRun(values, r.length);
        for (int i = 0; i < r.length; ++i, ++n) {
            const double phase = lfo_reference::fraction(start + n * step);
            ASSERT_NEAR(values[i], 0.7 * lfo_reference::wave(kind, phase), 2e-5) << "kind " << kind << " sample " << n;
        }
        EXPECT_NEAR(lfo.getPhase(), lfo_reference::fraction(start + n * step), 1e-9) << "after sample " << n;
    }
    // The unselected kinds took the phase too: a step taken one by one now
    // lands where the runs left off.
    lfo.setWaveform(0.45f);
    // n is now 1501. Kind 2 was last selected in the second run, so it has to have followed 1145
    // samples rendered by other kinds.
    const double phase = lfo_reference::fraction(start + n * step);
    EXPECT_NEAR(lfo.value(), 0.7 * lfo_reference::wave(2, phase), 2e-5);
}

TEST(WaveLfo, RetuningAndRangeKeepThePhaseWhileANewRateRestarts) {
    WaveLfo lfo;
    lfo.setSampleRate(1000.0f);
    lfo.setFrequency(0.0f);
    lfo.setStartPhase(0.25f);
    for (int n = 0; n < 500; ++n) lfo.advance();
    // 500 steps at 0.01 Hz and 1 kHz are 0.005 of a cycle, so the phase stands near 0.255, off its
    // start. The three setters below must leave exactly this value.
    const double running = lfo.getPhase();
    EXPECT_NEAR(running, 0.25 + 500 * 0.01 / 1000.0, 1e-9);
    lfo.setFrequency(1.0f);
    lfo.setRange(0.5f);
    lfo.setWaveform(0.9f);
    EXPECT_EQ(lfo.getPhase(), running);
    lfo.advance();
    // One step at 50 Hz and 1 kHz is 0.05 of a cycle, so the new frequency counts from the very
    // next sample.
    EXPECT_NEAR(lfo.getPhase(), running + 0.05, 1e-9);
    lfo.setSampleRate(2000.0f);
    EXPECT_EQ(lfo.getPhase(), 0.25);
    lfo.advance();
    EXPECT_NEAR(lfo.getPhase(), 0.275, 1e-9);  // 50 Hz kept, step re-derived
    EXPECT_EQ(lfo.getStartPhase(), 0.25f);
}

TEST(ModulationGains, TremoloAndPanningLaws) {
    struct Case {
        float x, range, tremolo, left, right;
    };
    // The tremolo and left columns agree in each row because 1 - r + (x + r)/2 equals 1 - r/2 +
    // x/2. For x 0.25 and range 0.5 that is 0.5 + 0.375 = 0.875, and the right gain is 0.75 -
    // 0.125 = 0.625.
    const Case cases[] = {
        {0.0f, 0.0f, 1.0f, 1.0f, 1.0f},   // no depth: unity everywhere
        {-1.0f, 1.0f, 0.0f, 0.0f, 1.0f},  // full depth, trough
        {1.0f, 1.0f, 1.0f, 1.0f, 0.0f},   // full depth, crest
        {0.0f, 1.0f, 0.5f, 0.5f, 0.5f},  {0.25f, 0.5f, 0.875f, 0.875f, 0.625f}, {-0.5f, 0.5f, 0.5f, 0.5f, 1.0f},
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(tremoloGain(c.x, c.range), c.tremolo) << c.x << " " << c.range;
        const PanGains pan = panningGains(c.x, c.range);
        EXPECT_FLOAT_EQ(pan.left, c.left) << c.x << " " << c.range;
        EXPECT_FLOAT_EQ(pan.right, c.right) << c.x << " " << c.range;
    }
}

// Sweeps range from 0 to 1 and x from -range to +range. The bounds rest on |x| <= range: at x =
// -range the tremolo gain is 1 - range, at x = +range it is 1. The 1e-6 leaves room for float
// rounding.
TEST(ModulationGains, GainsStayWithinOneMinusRangeAndOneAndPanSumsToTwoMinusRange) {
    for (int r = 0; r <= 20; ++r) {
        const float range = r / 20.0f;
        for (int k = -50; k <= 50; ++k) {
            const float x = range * k / 50.0f;
            const float g = tremoloGain(x, range);
            const PanGains pan = panningGains(x, range);
            ASSERT_GE(g, 1.0f - range - 1e-6f);
            ASSERT_LE(g, 1.0f + 1e-6f);
            ASSERT_GE(std::min(pan.left, pan.right), 1.0f - range - 1e-6f);
            ASSERT_LE(std::max(pan.left, pan.right), 1.0f + 1e-6f);
            // The x/2 terms cancel, so the sum depends on the range alone: 1.5 for range 0.5,
            // wherever the LFO stands.
            ASSERT_NEAR(pan.left + pan.right, 2.0f - range, 1e-6f);
            ASSERT_NEAR(g, 1.0 - range + (x + range) / 2.0, 1e-6);
        }
    }
}

// next(), the few-frame step, gives what a run gives, bit for bit, for every
// kind, and both follow the shape; they leave the same phase.
TEST(WaveLfo, NextGivesTheValuesOfARunForEveryKind) {
    for (const LfoSetting& s : kSettings) {
        for (int kind = 0; kind < 5; ++kind) {
            WaveLfo stepped;
            WaveLfo run;
            setUp(stepped, s, kWaveforms[kind]);
            setUp(run, s, kWaveforms[kind]);
            ASSERT_TRUE(stepped.stepsWithinOneCycle());
            float values[700];
            run.processRun(values, 700);
            const double step = static_cast<double>(WaveLfo::frequencyHzFor(s.frequency)) / s.rate;
            const double start = lfo_reference::fraction(static_cast<double>(s.start));
            for (int n = 0; n < 700; ++n) {
                const float value = stepped.next();
                ASSERT_EQ(bitsOf(value), bitsOf(values[n])) << "kind " << kind << " sample " << n << " at " << s.rate;
                const double phase = lfo_reference::fraction(start + n * step);
                ASSERT_NEAR(value, s.range * lfo_reference::wave(kind, phase), 2e-5) << "kind " << kind << " " << n;
            }
            EXPECT_EQ(stepped.getPhase(), run.getPhase()) << "kind " << kind << " at " << s.rate;
        }
    }
}

// Two sine LFOs stepped together give each its own values and phase, bit
// for bit, though their rates, starts and ranges differ; a switch to another
// kind afterwards continues where the pair left off.
TEST(WaveLfo, TwoSinesSteppedTogetherGiveEachItsOwnValues) {
    for (const LfoSetting& a : kSettings) {
        for (const LfoSetting& b : kSettings) {
            WaveLfo pairA, pairB, aloneA, aloneB;
            setUp(pairA, a, 0.0f);
            setUp(aloneA, a, 0.0f);
            setUp(pairB, b, 0.1f);
            setUp(aloneB, b, 0.1f);
            ASSERT_TRUE(pairA.runsSine() && pairB.runsSine());
            for (int n = 0; n < 500; ++n) {
                float valueA = 2.0f;
                float valueB = 2.0f;
                WaveLfo::nextOfTwoSines(pairA, pairB, valueA, valueB);
                ASSERT_EQ(bitsOf(valueA), bitsOf(aloneA.next())) << "sample " << n << " at " << a.rate;
                ASSERT_EQ(bitsOf(valueB), bitsOf(aloneB.next())) << "sample " << n << " at " << b.rate;
            }
            EXPECT_EQ(pairA.getPhase(), aloneA.getPhase());
            EXPECT_EQ(pairB.getPhase(), aloneB.getPhase());
            pairA.setWaveform(0.45f);
            const double stepA = static_cast<double>(WaveLfo::frequencyHzFor(a.frequency)) / a.rate;
            const double phase = lfo_reference::fraction(static_cast<double>(a.start) + 500 * stepA);
            EXPECT_NEAR(pairA.next(), a.range * lfo_reference::wave(2, phase), 2e-5) << a.rate;
        }
    }
}

// The few-frame steps need a step below one cycle that runs forwards: every
// frequency in range at every rate gives one; beyond the range, or at a
// rate below the frequency, the LFO says it has none, whichever came last.
TEST(WaveLfo, KnowsWhetherItsStepStaysWithinOneCycle) {
    struct Case {
        float rate;
        float frequency;
        bool within;
    };
    const Case cases[] = {{44100.0f, 0.0f, true},    {44100.0f, 1.0f, true},   {8000.0f, 1.0f, true},
                          {384000.0f, 0.5f, true},   {44100.0f, -0.4f, false}, {44100.0f, 1000.0f, false},
                          {44100.0f, 882.2f, false}, {40.0f, 1.0f, false},     {100.0f, 1.0f, true},
                          {44100.0f, kNaN, true},    {44100.0f, 1e30f, false}};
    for (const Case& c : cases) {
        WaveLfo frequencyLast;
        frequencyLast.setSampleRate(c.rate);
        frequencyLast.setFrequency(c.frequency);
        WaveLfo rateLast;
        rateLast.setFrequency(c.frequency);
        rateLast.setSampleRate(c.rate);
        EXPECT_EQ(frequencyLast.stepsWithinOneCycle(), c.within) << c.frequency << " at " << c.rate;
        EXPECT_EQ(rateLast.stepsWithinOneCycle(), c.within) << c.frequency << " at " << c.rate;
    }
    // Back in range, the few-frame steps apply again.
    WaveLfo lfo;
    lfo.setFrequency(1000.0f);
    lfo.setFrequency(0.5f);
    EXPECT_TRUE(lfo.stepsWithinOneCycle());
}
