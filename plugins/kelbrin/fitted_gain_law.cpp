// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
#include "fitted_gain_law.h"

#include <algorithm>
#include <cfloat>

#include "base_two.h"

namespace {
// Fits are first tried over +-1/128 of the level, then narrower; accepted
// within 2^-46 of the law (far below what a float gain shows; the envelope
// then stays within about that of its exact course).
constexpr double kFitWidth = 1.0 / 128.0;
constexpr double kFitTolerance = 0x1p-46;
constexpr int kFitAttempts = 3;
constexpr int32_t kFitPaysOff = 32;  // frames served that repay an attempt
// 2^100 detector units: even 0.5:1 above a -60 dB threshold then stays
// below 2^95, far from the float limit.
constexpr double kHighestFitLevel = 0x1p100;
// The standby serves a level moving through (a rise at a slow attack passes
// a fit in a few dozen frames): it is centred ahead of the level, in the
// direction it moved since the last standby fit, by this share of its
// half-width. Costing a few evaluations of the law off the frames' chain,
// it pays off after fewer frames than the main fits.
constexpr double kStandbyLean = 0.75;
constexpr int32_t kStandbyPaysOff = 8;
}  // namespace

void FittedGainLaw::setLaw(double thresholdLevel, double log2Threshold, float r, float inverse, float k) {
    threshold = thresholdLevel;
    thresholdLog = log2Threshold;
    ratio = r;
    inverseRatio = inverse;
    knee = k;
    const double ratioDouble = r;
    ratioOverThresholdLog = ratioDouble / thresholdLog;
    hardShare = (1.0 - static_cast<double>(k)) / ratioDouble;
    inverseRatioDouble = 1.0 / ratioDouble;
    fit.clear();  // fitted to the old law
    // The standby's schedule stays: where the law changes every few frames,
    // its fits are cleared before they pay off, and the wait grows.
    standby.clear();
}

void FittedGainLaw::reset() {
    fit.clear();
    wait = kShortestWait;
    sinceAttempt = kShortestWait;
    served = 0;
    standby.clear();
    standbyWait = 1;
    sinceStandbyAttempt = 1;
    standbyServed = 0;
    lastStandbyLevel = 0.0;
}

double FittedGainLaw::exponent(double m) const {
    if (inverseRatio == 0.0f) return m;                   // infinite ratio: down to the threshold
    if (ratio < 1.0f) return m - m * inverseRatioDouble;  // upward expansion
    const double k = knee;
    return m - m * k / (1.0 - m * ratioOverThresholdLog) - m * hardShare;
}

double FittedGainLaw::exact(double level) const {
    return std::min(base2::exp2(exponent(thresholdLog - base2::log2(level))), static_cast<double>(FLT_MAX));
}

double FittedGainLaw::exactBesideFit(double level) const { return exact(level); }

// Fits keep four half-widths from the threshold, where the automatic
// release rate has a corner (so the law's derivatives barely change across
// a fit and its three checks find the largest error), and stay below
// levels where an expansion gain could reach the float limit.
double FittedGainLaw::outsideFits(double level) {
    const double gain = lawAt(level);
    if (sinceAttempt < wait) return gain;
    wait = served >= kFitPaysOff ? kShortestWait : std::min(2 * wait, kLongestWait);
    sinceAttempt = 0;
    served = 0;
    fitAround(fit, level, 0.0);
    return gain;
}

// Centred `lean` half-widths away from the level; the centre stays four
// half-widths from the threshold.
bool FittedGainLaw::fitAround(LocalFit& into, double level, double lean) const {
    double halfWidth = std::min(kFitWidth * level, (level - threshold) / (4.0 + std::fabs(lean)));
    if (level + (1.0 + std::fabs(lean)) * halfWidth > kHighestFitLevel) return false;
    for (int attempt = 0; attempt < kFitAttempts; ++attempt, halfWidth *= 0.25) {
        if (into.fit(
                level + lean * halfWidth, halfWidth, [this](double x) { return exact(x); }, kFitTolerance))
            return true;
        into.clear();
    }
    return false;
}

// The standby's own schedule, counted in frames left to it: an attempt when
// the wait is over, the wait doubling while attempts do not pay off.
double FittedGainLaw::lawAt(double level) {
    if (standby.covers(level)) {
        const double gain = standby(level);
        if (roundsAlike(gain)) {
            standbyServed += standbyServed < kLongestWait ? 1 : 0;
            return gain;
        }
        return exact(level);
    }
    sinceStandbyAttempt += sinceStandbyAttempt < kLongestWait ? 1 : 0;
    if (sinceStandbyAttempt >= standbyWait) {
        standbyWait = standbyServed >= kStandbyPaysOff ? 1 : std::min(2 * standbyWait, kLongestWait);
        sinceStandbyAttempt = 0;
        standbyServed = 0;
        const double lean = level > lastStandbyLevel ? kStandbyLean : -kStandbyLean;
        lastStandbyLevel = level;
        fitAround(standby, level, lean);
    }
    return exact(level);
}
