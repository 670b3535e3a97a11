// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// The compressor's gain above the threshold, as a function of the smoothed
// level m (detector units): with L = log2 m, T = log2 threshold, ratio r
// and knee k, the exponent x = T - L gives
//   infinite ratio:     2^x                          (down to the threshold)
//   r < 1 (expansion):  2^(x - x / r)
//   otherwise:          2^(x - x k / (1 - x r / T) - x (1 - k) / r)
// limited to the float range.
//
// The law is smooth in m, so a local polynomial of it (LocalFit, accepted
// within 2^-46 of the law) serves while the level stays near where it was
// fitted: cheaper than a logarithm, the law and a power per frame, and a
// shorter chain for the automatic release, which waits for each frame's
// gain. Fits are attempted around a level outside them once a wait is
// over; the wait doubles (up to a limit) while attempts do not pay off, so
// a level that never settles costs little more than the law itself.
//
// Where those fits leave a frame to the law (a level moving on, the frames
// after a new law), a second, standby fit serves instead whenever its value
// rounds to the same float as the law's: the gain only ever leaves as that
// float (applied, and stored for the automatic release), so the frames come
// out exactly as from the law, while a level moving through, or a law that
// changes every block, costs a fit rather than the law on every frame.
#pragma once

#include <cstdint>

#include "local_fit.h"

class FittedGainLaw {
public:
    // A new law (old fits go): the threshold in detector units and its
    // log2, the ratio, its inverse (0 for an infinite ratio) and the knee.
    void setLaw(double threshold, double thresholdLog, float ratio, float inverseRatio, float knee);
    // Forgets the fits and the fitting history.
    void reset();

    // The law itself, before rounding to float.
    double exact(double level) const;
    // The gain for a level above the threshold: from the fit that covers it,
    // or from the law (with new fits around the level when they are due).
    double operator()(double level) {
        if (!fit.covers(level)) return outsideFits(level);
        served += served < kLongestWait ? 1 : 0;
        return fit(level);
    }
    // Counts a frame, above the threshold or not, towards the next attempt.
    void frameDone() { sinceAttempt += sinceAttempt < kLongestWait ? 1 : 0; }

    // Whether every value within kStandbyError of `gain` (relative) rounds to
    // the same float as `gain`: no midpoint between two floats lies that
    // close. Only normal gains well inside the float range qualify.
    static bool roundsAlike(double gain);
    // What the standby fit is trusted to: 64 times the error its checks
    // allow.
    static constexpr double kStandbyError = 0x1p-40;

private:
    friend struct CompressorInspection;  // the tests read the fit's range through it

    static constexpr int32_t kShortestWait = 32;
    static constexpr int32_t kLongestWait = 4096;

    double exponent(double overshootLog) const;
    double outsideFits(double level);
    // The law's value at the level, or the standby fit's when it rounds
    // alike (with a new standby fit around the level when one is due).
    double lawAt(double level);
    bool fitAround(LocalFit& into, double level, double lean) const;

    // The law's terms: T, its level, r / T, (1 - k) / r and 1 / r.
    double threshold = 65536.0;
    double thresholdLog = 16.0;
    double ratioOverThresholdLog = 1.0 / 16.0;
    double hardShare = 1.0;
    double inverseRatioDouble = 1.0;
    float ratio = 1.0f;
    float inverseRatio = 1.0f;
    float knee = 0.0f;

    LocalFit fit;
    int32_t wait = kShortestWait;          // frames between attempts to fit
    int32_t sinceAttempt = kShortestWait;  // frames since the last attempt
    int32_t served = 0;                    // of them, frames the fits served

    // The standby fit and its schedule, counted in frames left to it.
    LocalFit standby;
    int32_t standbyWait = 1;
    int32_t sinceStandbyAttempt = 1;
    int32_t standbyServed = 0;
    double lastStandbyLevel = 0.0;  // where the last standby fit was tried
};
