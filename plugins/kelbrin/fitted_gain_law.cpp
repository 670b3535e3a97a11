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
}

void FittedGainLaw::reset() {
    fit.clear();
    wait = kShortestWait;
    sinceAttempt = kShortestWait;
    served = 0;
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

// Fits keep four half-widths from the threshold, where the automatic
// release rate has a corner (so the law's derivatives barely change across
// a fit and its three checks find the largest error), and stay below
// levels where an expansion gain could reach the float limit.
double FittedGainLaw::outsideFits(double level) {
    const double gain = exact(level);
    if (sinceAttempt < wait) return gain;
    wait = served >= kFitPaysOff ? kShortestWait : std::min(2 * wait, kLongestWait);
    sinceAttempt = 0;
    served = 0;
    double halfWidth = std::min(kFitWidth * level, 0.25 * (level - threshold));
    if (level + halfWidth > kHighestFitLevel) return gain;
    for (int attempt = 0; attempt < kFitAttempts; ++attempt, halfWidth *= 0.25) {
        if (fit.fit(
                level, halfWidth, [this](double x) { return exact(x); }, kFitTolerance))
            break;
        fit.clear();
    }
    return gain;
}
