// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// Read-outs of a Compressor's settings and detector state, for the tests
// only (the engine itself exposes just its setters and processing).
#pragma once

#include "compressor.h"

struct CompressorInspection {
    explicit CompressorInspection(const Compressor& compressor) : c(compressor) {}
    double smoothingCoefficient() const { return c.smoothing; }
    double envelopeLevel() const { return c.envelope; }
    double smoothedLevel() const { return c.smoothed; }
    float lastGain() const { return c.gain; }
    float thresholdDecibels() const { return c.thresholdDb; }
    double thresholdLevel() const { return c.threshold; }
    double thresholdLog2() const { return c.thresholdLog; }
    float ratio() const { return c.ratioValue; }
    float inverseRatio() const { return c.inverseRatioValue; }
    float knee() const { return c.kneeValue; }
    bool autoRelease() const { return c.arc; }
    float attackMilliseconds() const { return c.attackMs; }
    float attackCoefficient() const { return c.attackCoeff; }
    float releaseMilliseconds() const { return c.releaseMs; }
    float releaseCoefficient() const { return c.releaseCoeff; }
    float samplesPerMillisecond() const { return c.samplesPerMs; }
    // The levels the current fit covers (low > high: none).
    double fittedLow() const { return c.gainLaw.fit.lowEnd(); }
    double fittedHigh() const { return c.gainLaw.fit.highEnd(); }
    // Whether the fits cover a level: the main one, and the standby that
    // serves frames the main one leaves to the law.
    bool fitCovers(double level) const { return c.gainLaw.fit.covers(level); }
    bool standbyCovers(double level) const { return c.gainLaw.standby.covers(level); }
    // The main fit's value at a level it covers (before rounding to float).
    double fitGainAt(double level) const { return c.gainLaw.fit(level); }
    // The gain law as the engine computes it, for a smoothed level above the
    // threshold (before rounding to float).
    double gainAt(double level) const { return c.gainLaw.exact(level); }
    // The automatic release's step factor after a frame whose stored gain
    // was `previousGain`.
    double releaseRateAfter(float previousGain) const { return 1.0 / c.releaseFramesAfter(previousGain); }
    const Compressor& c;
};

inline CompressorInspection inspect(const Compressor& compressor) { return CompressorInspection(compressor); }
