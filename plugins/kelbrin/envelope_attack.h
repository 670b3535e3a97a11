// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// The envelope's rise, e' = e (f / e)^k with f the detector input, in three
// forms that give the same envelope to the bit, each a policy of the
// compressor's frame loop:
//
// - InstantAttack, k = 1: the envelope takes the input.
// - PowerAttack: std::pow on every rising frame. Its result feeds the
//   envelope's recursion, so the power's latency is the cost of every such
//   frame (the greater part of them at slow attacks).
// - LogDomainAttack, for small k: carries g = ln(f / e) from frame to frame
//   as a pair of doubles, g' = g (1 - k) + ln f' - ln f + (corrections), so
//   no frame waits for a logarithm, a division or a power. The power
//   p = exp(k g) comes from a short series with its error bounded; where
//   that bound shows that std::pow must round p to a given double D (std::pow
//   being within 0.52 ulp of the true power), D is taken, otherwise std::pow
//   itself is called. The envelope is then e D as before, exactly.
//
// Each keeps to one piece of frames (with room for the log-domain attack's
// logarithms, which its owner keeps on its stack beside it, so that the
// frame-to-frame state stays in registers): startPiece is shown the
// piece's input samples; per frame, input() gives the detector input f,
// rises() says whether the envelope rises (e < f, exactly), rise() gives the
// new envelope, and fell() says that the envelope fell (a release frame)
// instead.
#pragma once

#include <cmath>
#include <cstdint>

#include "cpu_dispatch.h"
#include "detector_input.h"
#include "log_pair.h"

// The log-domain attack relies on the C library's std::pow being within 0.52
// ulp: glibc's states 0.509 ulp (0.511 without fused multiply-adds) plus a
// term of 2^-15 |y ln x| ulp, negligible for the exponents here. It is built
// for AVX2 with fused multiply-adds, picked at run time (and left out of the
// plain formulas' build, plain_formulas.h).
#if defined(SUITE_CPU_DISPATCH) && defined(__GLIBC__) && !defined(KELBRIN_PLAIN_FORMULAS)
#define KELBRIN_LOG_DOMAIN_ATTACK 1
#endif

struct PieceLogs;

// What the instant and the power form share: the detector input read from
// the samples frame by frame, and the plain comparison.
class PlainRise {
public:
    void startPiece(const float* left, const float* right, int32_t) {
        inLeft = left;
        inRight = right;
    }
    double input(int32_t i) const { return detectorInput(inLeft[i], inRight[i]); }
    bool rises(double envelope, double input, int32_t) const { return envelope < input; }
    void fell() {}

private:
    const float* inLeft = nullptr;
    const float* inRight = nullptr;
};

struct InstantAttack : PlainRise {
    static constexpr bool kInstant = true;
    explicit InstantAttack(float) {}
    InstantAttack(float, PieceLogs&) {}
    double rise(double, double input, int32_t) const { return input; }
};

class PowerAttack : public PlainRise {
public:
    static constexpr bool kInstant = false;
    explicit PowerAttack(float coefficient) : k(coefficient) {}
    PowerAttack(float coefficient, PieceLogs&) : k(coefficient) {}
    double rise(double envelope, double input, int32_t) const { return envelope * std::pow(input / envelope, k); }

private:
    double k;
};

// A piece's detector inputs, their logarithms and those of each one's ratio
// to the next, each as a high and a low part.
struct PieceLogs {
    static constexpr int32_t kLongestPiece = 64;
    double input[kLongestPiece];
    double inputHigh[kLongestPiece];
    double inputLow[kLongestPiece];
    double stepHigh[kLongestPiece];  // ln of the next frame's input over this one's
    double stepLow[kLongestPiece];

    // Works them out for a piece of frames (at most kLongestPiece); built
    // for AVX2 with fused multiply-adds, which the CPU must run.
    void fill(const float* left, const float* right, int32_t frames);
};

class LogDomainAttack {
public:
    static constexpr bool kInstant = false;

    // For coefficients up to 2^-8 (attacks from about 5.8 ms at 44.1 kHz),
    // where the carried logarithm's error, times k, stays far below an ulp
    // of the power (below 2^-57: std::pow is left about one rise in ten).
    static bool takes(float coefficient) { return coefficient > 0.0f && coefficient <= kLargestCoefficient; }

    // k is a float's value, so that 1 - k is exact.
    LogDomainAttack(float coefficient, PieceLogs& pieceLogs)
        : k(coefficient),
          keep(1.0 - static_cast<double>(coefficient)),
          accept(kAcceptedResidual - errorBound(coefficient)),
          logs(pieceLogs) {}

    __attribute__((always_inline)) void startPiece(const float* left, const float* right, int32_t frames) {
        logs.fill(left, right, frames);
        lastFrame = frames - 1;
        fresh = true;
    }

    double input(int32_t i) const { return logs.input[i]; }

    __attribute__((always_inline)) bool rises(double envelope, double input, int32_t i) {
        if (fresh) restart(envelope, i);
        if (gHigh > kSure) return true;
        if (gHigh < -kSure) return false;
        return envelope < input;
    }

    double rise(double envelope, double input, int32_t i);

    void fell() { fresh = true; }

private:
    friend struct LogDomainAttackInspection;  // the tests read the carried logarithm through it

    static constexpr float kLargestCoefficient = 0x1p-8f;
    // The series serves exponents k g up to 2^-5 (a rise of 3 %); larger ones
    // (an input 2^-5 / k nepers above the envelope: 69 dB at k = 2^-8, 278 dB
    // at k = 2^-10) go to std::pow.
    static constexpr double kLargestExponent = 0x1p-5;
    // g decides the direction where it is clear of 0 by far more than its
    // error (below 2^-39 with the low part left out).
    static constexpr double kSure = 0x1p-30;
    static constexpr double kUlp = 0x1p-52;  // of a power in (1, 2)
    // std::pow's result D is certain where the true power lies within
    // 1 - 0.52 = 0.48 ulp of D: every other double is then farther from it
    // than std::pow may be. The series' value must lie closer by its error.
    static constexpr double kAcceptedResidual = 0.48 * kUlp;
    // The error of the series' power, relative: k times the carried
    // logarithm's (its last four frames' corrections still to come, 2^-49.9;
    // the rest below 2^-51.5) and the division's rounding inside std::pow's
    // argument (2^-53), plus the series' own rounding (below 2^-61).
    static double errorBound(double coefficient) { return coefficient * 0x1p-49 + 0x1p-60; }

    // g = ln(input) - ln(envelope), from the envelope's own logarithm.
    __attribute__((always_inline)) void restart(double envelope, int32_t i) {
        const LogPair envelopeLog = naturalLogPair(envelope);
        const LogPair high = log_pair::twoSum(logs.inputHigh[i], -envelopeLog.high);
        gHigh = high.high;
        gLow = high.low + (logs.inputLow[i] - envelopeLog.low);
        late1 = late2 = late3 = late4 = 0.0;
        fresh = false;
    }

    double k;
    double keep;  // 1 - k, exact
    double accept;
    PieceLogs& logs;
    int32_t lastFrame = 0;
    bool fresh = true;
    double gHigh = 0.0;
    double gLow = 0.0;
    // Corrections of g for the rounding of the power and of the envelope's
    // product, added four frames late, when they are known without a wait.
    double late1 = 0.0, late2 = 0.0, late3 = 0.0, late4 = 0.0;
};

// e (f / e)^k for a rising frame, and g for the next frame.
__attribute__((always_inline)) inline double LogDomainAttack::rise(double envelope, double input, int32_t i) {
    // t = k g as th + tl.
    const double th = k * gHigh;
    const double tl = std::fma(k, gHigh, -th) + k * gLow;
    if (!(th > 0.0 && th <= kLargestExponent)) {
        fresh = true;
        return envelope * std::pow(input / envelope, k);
    }
    // p - 1 = e^t - 1 = t + t^2/2 + ... + t^9/9! (the next term is below
    // 2^-72), with the low part of t to first order.
    // (In pairs of terms, so that few steps wait on each other.)
    const double t2 = th * th;
    const double t4 = t2 * t2;
    const double low = (1.0 / 2 + th * (1.0 / 6)) + t2 * (1.0 / 24 + th * (1.0 / 120));
    const double high = (1.0 / 720 + th * (1.0 / 5040)) + t2 * (1.0 / 40320 + th * (1.0 / 362880));
    const double series = low + t4 * high;
    const double rest = std::fma(t2, series, std::fma(tl * th, 1.0 + 0.5 * th, tl));
    // p = 1 + th + rest as the double D and what is left, exactly.
    const double s = th + rest;
    const double sLow = (th - s) + rest;
    double power = 1.0 + s;
    double residual = ((1.0 - power) + s) + sLow;  // p - D
    if (!(power > 1.0 && std::fabs(residual) <= accept)) {
        // std::pow nearly always returns D here too: a branch on the check,
        // which the CPU predicts, lets the next frames go on with D instead
        // of waiting for the division and the power.
        const double checked = std::pow(input / envelope, k);
        if (__builtin_expect(checked != power, 0)) {
            power = checked;
            residual = ((1.0 - power) + s) + sLow;
        }
    }
    const double next = envelope * power;
    if (i < lastFrame) {
        // g' = ln f' - ln e' = g - t + (ln f' - ln f) + ln(p / D) - ln(e' / (e D)),
        // the last two to first order: (p - D) / D and (e D - e') / e'.
        const double late = (residual - residual * s) + std::fma(envelope, power, -next) / next;
        // g - t = g (1 - k) as mHigh + mLow.
        const double mHigh = gHigh * keep;
        const double mLow = std::fma(gHigh, keep, -mHigh);
        const LogPair sum = log_pair::twoSum(mHigh, logs.stepHigh[i]);
        gHigh = sum.high;
        gLow = (((sum.low + mLow) + logs.stepLow[i]) + late4) + gLow * keep;
        late4 = late3;
        late3 = late2;
        late2 = late1;
        late1 = late;
    }
    return next;
}
