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
// after a new law), a second, standby fit serves instead, so that a level
// moving through, or a law that changes every block, costs a fit rather
// than the law on every frame.
//
// On the automatic release the frame's level is a held level less a step
// that waits for the previous frame's gain; the covering fit's Taylor terms
// at the held level (a Lead) give the gain from the step by a multiply-add
// or two, so the release waits on one polynomial step less per frame.
//
// The gain only ever leaves as a float (applied, and stored for the
// automatic release), and every fast value is checked before it leaves: a
// fit's value, the main's as the standby's, only where it rounds to the same
// float as every value within kFitError of it (roundsAlike), the lead's
// within kLeadError; otherwise the law itself is evaluated. So each gain is
// the float of exact(level), bit for bit, wherever a fit stays within
// kFitError of the law over the range it covers (64 times the error its
// checks allow; the tests measure the fits' largest error over the laws'
// range). A build with KELBRIN_PLAIN_FORMULAS defined evaluates the law on
// every frame; the tests compare the two builds' samples.
#pragma once

#include <cmath>
#include <cstdint>

#include "float_bits.h"
#include "local_fit.h"
#include "plain_formulas.h"

class FittedGainLaw {
public:
    // A new law (old fits go): the threshold in detector units and its
    // log2, the ratio, its inverse (0 for an infinite ratio) and the knee.
    void setLaw(double threshold, double thresholdLog, float ratio, float inverseRatio, float knee);
    // Forgets the fits and the fitting history.
    void reset();

    // The law itself, before rounding to float.
    double exact(double level) const;
    // The gain for a level above the threshold: from the fit that covers it
    // where its value rounds alike, or from the law (with new fits around
    // the level when they are due).
    double operator()(double level) {
        if (kPlainFormulas) return exact(level);
        if (!fit.covers(level)) return outsideFits(level);
        served += served < kLongestWait ? 1 : 0;
        return mainFitAt(level);
    }

    // The automatic release knows a falling frame's level as a level worked
    // out early (the held level, `ahead`) plus a small step that comes out
    // of a division by the release time, which waits for the previous
    // frame's gain. The terms of the fit covering `ahead`, taken before the
    // step is known, give the gain a multiply-add or two after it.
    struct Lead {
        enum class From : uint8_t { kNone, kMain, kStandby };
        LocalFit::Taylor terms{};
        double reach = 0.0;  // the largest step the terms take
        From from = From::kNone;
    };
    Lead leadAt(double ahead) const;
    // The gain for level = ahead + step (the level as the frame rounded it):
    // the same float as operator()(level), with the same effect on the fits'
    // schedules. The lead's terms give it where the step is within their
    // reach and their value rounds alike within kLeadError; otherwise
    // operator()(level) does. (A value that passes this wider check lies more
    // than kFitError from every float midpoint with room for the terms'
    // error, so the standby's own value would have passed its check too, and
    // the standby counts the frame as served either way.)
    double operator()(double level, const Lead& lead, double step);
    // The reach of a fit's terms at `ahead`: kLeadStep of the level, and a
    // quarter of the fit's half-width, so that in the narrowest fits the
    // rounding noise of the samples, which the interpolation leaves in the
    // highest coefficients, adds little to the terms dropped.
    static double leadReach(const LocalFit& fit, double ahead) {
        const double quarterHalfWidth = 0.125 * (fit.highEnd() - fit.lowEnd());
        return quarterHalfWidth < kLeadStep * ahead ? quarterHalfWidth : kLeadStep * ahead;
    }

    // Counts a frame, above the threshold or not, towards the next attempt.
    void frameDone() { sinceAttempt = sinceAttempt < kLongestWait ? sinceAttempt + 1 : kLongestWait; }

    // Whether every value within `error` (relative, 2^-53 to 2^-26) of `gain`
    // rounds to the same float as `gain`: no midpoint between two floats lies
    // that close. Only normal gains well inside the float range qualify.
    static bool roundsAlikeWithin(double gain, double error);
    static bool roundsAlike(double gain) { return roundsAlikeWithin(gain, kFitError); }
    // What a fit, the main or the standby, is trusted to: 64 times the error
    // its checks allow.
    static constexpr double kFitError = 0x1p-40;
    // The lead's terms drop the cube of the step and smaller terms: about
    // 2^-48 of the gain for steps of kLeadStep of the level, with the
    // rounding of both evaluations below 2^-46 over the laws' range (their
    // test), far inside half of kLeadError, which leaves the other half for
    // the standby's trust.
    static constexpr double kLeadStep = 0x1p-16;
    static constexpr double kLeadError = 2 * kFitError;

private:
    friend struct CompressorInspection;     // the tests read the fit's range through it
    friend struct FittedGainLawInspection;  // and the main fit's schedule

    static constexpr int32_t kShortestWait = 32;
    static constexpr int32_t kLongestWait = 4096;
    // Gains the standby may give: far inside the normal floats.
    static constexpr double kLowestStandbyGain = 0x1p-100;
    static constexpr double kHighestStandbyGain = 0x1p100;

    double exponent(double overshootLog) const;
    // The main fit's value at a level it covers where it rounds alike, the
    // law's otherwise.
    double mainFitAt(double level) const {
        const double gain = fit(level);
        return roundsAlike(gain) ? gain : exactBesideFit(level);
    }
    // exact where a fit's value does not round alike, and the gain outside
    // the fits: kept apart as rare paths of the frame loops, which then
    // save their registers around these calls only when they are taken.
    [[gnu::cold]] double exactBesideFit(double level) const;
    [[gnu::cold]] double outsideFits(double level);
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

inline bool FittedGainLaw::roundsAlikeWithin(double gain, double error) {
    if (!(gain >= kLowestStandbyGain && gain <= kHighestStandbyGain)) return false;
    // The 29 bits a float drops from a double: the midpoint to the next float
    // is 2^28 of them, and the error spans fewer than error x 2^53 of them
    // (one unit of those bits is 2^-52 to 2^-53 of the gain). Unsigned, the
    // subtraction wraps for bits below the band around the midpoint.
    constexpr uint64_t kHalfway = uint64_t{1} << 28;
    const uint64_t units = static_cast<uint64_t>(error * 0x1p53);
    const uint64_t dropped = doubleBits(gain) & ((uint64_t{1} << 29) - 1);
    return dropped - (kHalfway - units) > 2 * units;
}

inline FittedGainLaw::Lead FittedGainLaw::leadAt(double ahead) const {
    Lead lead;
    if (kPlainFormulas) return lead;
    if (fit.covers(ahead)) {
        lead.terms = fit.taylorAt(ahead);
        lead.reach = leadReach(fit, ahead);
        lead.from = Lead::From::kMain;
    } else if (standby.covers(ahead)) {
        lead.terms = standby.taylorAt(ahead);
        lead.reach = leadReach(standby, ahead);
        lead.from = Lead::From::kStandby;
    }
    return lead;
}

// The paths of operator() and outsideFits, with the lead's value in place
// of the fit's where it rounds alike.
inline double FittedGainLaw::operator()(double level, const Lead& lead, double step) {
    const bool small = std::fabs(step) <= lead.reach;
    if (fit.covers(level)) {
        served += served < kLongestWait ? 1 : 0;
        if (lead.from == Lead::From::kMain && small) {
            const double gain = lead.terms(step);
            if (roundsAlikeWithin(gain, kLeadError)) return gain;
        }
        return mainFitAt(level);
    }
    if (lead.from == Lead::From::kStandby && small && sinceAttempt < wait && standby.covers(level)) {
        const double gain = lead.terms(step);
        if (roundsAlikeWithin(gain, kLeadError)) {
            standbyServed += standbyServed < kLongestWait ? 1 : 0;
            return gain;
        }
    }
    return outsideFits(level);
}
