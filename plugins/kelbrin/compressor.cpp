// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
#include "compressor.h"

#include <algorithm>
#include <cmath>

#include "cpu_dispatch.h"
#include "detector_input.h"
#include "envelope_attack.h"
#include "float_bits.h"
#include "stored_gain.h"
#include "unit_interval.h"

namespace {
#if defined(KELBRIN_LOG_DOMAIN_ATTACK)
const bool kRunsLogDomainAttack = cpuRunsAvx2WithFma();
#endif
constexpr double kPi = 3.141592653589793;
constexpr float kLowestRate = 1000.0f;
// The smoother's coefficient b^2 - sqrt(b^2 - 1) is lowest (0.75) near
// 6.4 kHz; below that rate it climbs again, past 1 near 3.4 kHz, where the
// smoother would diverge: there it is held at that lowest value.
constexpr double kSmoothingWhereDivergent = 0.75;

}  // namespace

Compressor::Compressor() { setSampleRate(44100.0f); }

void Compressor::setSampleRate(float rate) {
    reset();
    if (!(rate >= kLowestRate)) rate = kLowestRate;  // also NaN
    samplesPerMs = rate * 0.001f;
    automaticReleaseFrames = releaseFramesAfter(1.0f);
    unityReleaseFrames = automaticReleaseFrames;
    const double b = 2.0 - std::cos(kPi / static_cast<double>(samplesPerMs));
    const double b2 = b * b;
    const double coefficient = b2 - std::sqrt(b2 - 1.0);
    smoothing = coefficient < 1.0 ? coefficient : kSmoothingWhereDivergent;
    setThreshold(0.0f);
    setRatio(0.5f);
    setAttack(0.0f);
    setRelease(0.0f);
}

void Compressor::reset() {
    envelope = kLevelOffset;
    smoothed = kLevelOffset;
    gain = 1.0f;
    automaticReleaseFrames = releaseFramesAfter(1.0f);
    gainLaw.reset();
    for (uint32_t i = 0; i < kHistoryPlaces; ++i) historyLeft[i] = historyRight[i] = 0.0f;
    historyStart = 0;
}

float Compressor::thresholdDecibelsFor(float v) { return -60.0f * limitToUnit(v); }

float Compressor::ratioFor(float v) {
    v = limitToUnit(v);
    return v <= 0.5f ? v + 0.5f : (v - 0.5f) * 20.0f + 1.0f;
}

float Compressor::attackMillisecondsFor(float v) { return 200.0f * limitToUnit(v); }

float Compressor::releaseMillisecondsFor(float v) { return 1995.0f * limitToUnit(v) + 5.0f; }

void Compressor::setThreshold(float v) {
    thresholdDb = thresholdDecibelsFor(v);
    threshold = std::pow(10.0, static_cast<double>(thresholdDb) * 0.05) * kFullScale + kLevelOffset;
    thresholdLog = std::log2(threshold);
    deriveLaw();
}

void Compressor::setRatio(float v) {
    ratioValue = ratioFor(v);
    inverseRatioValue = ratioValue <= 10.0f ? 1.0f / ratioValue : 0.0f;
    deriveLaw();
}

void Compressor::setAttack(float v) {
    v = limitToUnit(v);
    attackMs = attackMillisecondsFor(v);
    // An attack shorter than one frame is instant: a coefficient above 1
    // would carry the envelope past the input level.
    attackCoeff = v == 0.0f ? 1.0f : std::min(1.0f, 1.0f / (attackMs * samplesPerMs));
    fewGained = fewFormNow<true>();
}

void Compressor::setRelease(float v) {
    releaseMs = releaseMillisecondsFor(v);
    releaseCoeff = 1.0f / (releaseMs * samplesPerMs);
    releaseRate = releaseCoeff;
}

void Compressor::setKnee(float v) {
    kneeValue = limitToUnit(v);
    deriveLaw();
}

void Compressor::setArc(float v) {
    arc = limitToUnit(v) != 0.0f;
    automaticReleaseFrames = releaseFramesAfter(gain);
    fewGained = fewFormNow<true>();
}

void Compressor::deriveLaw() { gainLaw.setLaw(threshold, thresholdLog, ratioValue, inverseRatioValue, kneeValue); }

// The depth of the previous gain change, cut or boost, as a factor in 0..1
// sets the automatic release time; right after a ratio switch the stored
// gain may lie on the other side of 1, and its reciprocal keeps the release
// time positive.
// ((1 - depth) 1995 + 5) samples per ms, taken as (1 - depth) 1995 spms +
// 5 spms so that a subtraction, a multiply and an addition follow the
// stored gain (1 - depth is exact).
double Compressor::releaseFramesAfter(double previous) const {
    const double depth = previous <= 1.0 ? previous : 1.0 / previous;
    const double perMs = samplesPerMs;
    return (1.0 - depth) * (1995.0 * perMs) + 5.0 * perMs;
}

void Compressor::process(float left, float right, float& outLeft, float& outRight) {
    float inLeft = left, inRight = right;
    processRun(&inLeft, &inRight, &outLeft, &outRight, 1);
}

void Compressor::processFewRun(const float* left, const float* right, float* outLeft, float* outRight, int32_t frames) {
    fewFormNow<false>()(*this, left, right, outLeft, outRight, frames, 1.0f, 1.0f);
}

template <bool kAutoRelease, class Attack, bool kGained>
void Compressor::processFewIn(Compressor& c, const float* left, const float* right, float* outLeft, float* outRight,
                              int32_t frames, float inputGain, float outputGain) {
    c.processFew<kAutoRelease, Attack, kGained>(left, right, outLeft, outRight, frames, inputGain, outputGain);
}

// The forms of the attack give the same envelope, so the power form, with no
// piece's logarithms to set up, stands in for the log-domain one here.
template <bool kGained>
Compressor::FewForm Compressor::fewFormNow() const {
    const bool instant = attackCoeff == 1.0f;
    if (arc) return instant ? &processFewIn<true, InstantAttack, kGained> : &processFewIn<true, PowerAttack, kGained>;
    return instant ? &processFewIn<false, InstantAttack, kGained> : &processFewIn<false, PowerAttack, kGained>;
}

void Compressor::unwindHistory() {
    float left[kLookAheadFrames], right[kLookAheadFrames];
    for (int i = 0; i < kLookAheadFrames; ++i) {
        const uint32_t from = (historyStart + static_cast<uint32_t>(i)) & (kHistoryPlaces - 1);
        left[i] = historyLeft[from];
        right[i] = historyRight[from];
    }
    for (int i = 0; i < kLookAheadFrames; ++i) {
        historyLeft[i] = left[i];
        historyRight[i] = right[i];
    }
    historyStart = 0;
}

void Compressor::processLongRun(const float* left, const float* right, float* outLeft, float* outRight,
                                int32_t frames) {
    if (arc)
        processRunReleasing<true>(left, right, outLeft, outRight, frames);
    else
        processRunReleasing<false>(left, right, outLeft, outRight, frames);
}

Compressor::RunSettings Compressor::runSettings() const {
    return {smoothing, 1.0 - smoothing, threshold, releaseRate, unityReleaseFrames};
}

// The automatic release's frames follow the stored gain only where it runs
// (its frames give releaseFramesAfter(gain) as they go); setArc sets them
// when it starts.
template <bool kAutoRelease>
void Compressor::keepState(const FrameState& state) {
    envelope = state.envelope;
    smoothed = state.level;
    gain = state.gain;
    if (kAutoRelease) automaticReleaseFrames = state.releaseFrames;
}

// The delayed frame comes out of the history's ring, the frame in (gained,
// where the gains apply) takes the spare place, and the delayed frame's
// place becomes the spare one; the attack is shown that frame alone, read
// before its output is written. The rising share, a hint for the pieces'
// choice of the attack's form, is left as it is.
template <bool kAutoRelease, class Attack, bool kGained>
void Compressor::processFew(const float* left, const float* right, float* outLeft, float* outRight, int32_t frames,
                            float inputGain, float outputGain) {
    FrameState state = stateNow();
    const RunSettings settings = runSettings();
    Attack attack(attackCoeff);
    uint32_t oldest = historyStart;
    for (int32_t i = 0; i < frames; ++i) {
        const float inLeft = kGained ? gained(inputGain, left[i]) : left[i];
        const float inRight = kGained ? gained(inputGain, right[i]) : right[i];
        const float delayedLeft = historyLeft[oldest];
        const float delayedRight = historyRight[oldest];
        const uint32_t spare = (oldest - 1) & (kHistoryPlaces - 1);
        historyLeft[spare] = inLeft;
        historyRight[spare] = inRight;
        oldest = (oldest + 1) & (kHistoryPlaces - 1);
        attack.startPiece(&inLeft, &inRight, 1);
        float yLeft, yRight;
        processFrame<kAutoRelease>(attack, 0, delayedLeft, delayedRight, yLeft, yRight, state, settings);
        outLeft[i] = kGained ? gained(outputGain, yLeft) : yLeft;
        outRight[i] = kGained ? gained(outputGain, yRight) : yRight;
    }
    historyStart = oldest;
    keepState<kAutoRelease>(state);
}

template <bool kAutoRelease>
void Compressor::processRunReleasing(const float* left, const float* right, float* outLeft, float* outRight,
                                     int32_t frames) {
    if (attackCoeff == 1.0f) processPieces<kAutoRelease, InstantAttack>(left, right, outLeft, outRight, frames);
#if defined(KELBRIN_LOG_DOMAIN_ATTACK)
    else if (kRunsLogDomainAttack && LogDomainAttack::takes(attackCoeff))
        processLogDomainPieces<kAutoRelease>(left, right, outLeft, outRight, frames);
#endif
    else
        processPieces<kAutoRelease, PowerAttack>(left, right, outLeft, outRight, frames);
}

template <bool kAutoRelease, class Attack>
void Compressor::processPieces(const float* left, const float* right, float* outLeft, float* outRight, int32_t frames) {
    for (int32_t done = 0; done < frames; done += kPiece) {
        const int32_t n = std::min(kPiece, frames - done);
        risingShare = processPiece<kAutoRelease, Attack>(left + done, right + done, outLeft + done, outRight + done, n);
    }
}

#if defined(KELBRIN_LOG_DOMAIN_ATTACK)
// The same pieces with the log-domain attack, built for AVX2 with fused
// multiply-adds.
template <bool kAutoRelease>
__attribute__((target("avx2,fma"))) void Compressor::processLogDomainPieces(const float* left, const float* right,
                                                                            float* outLeft, float* outRight,
                                                                            int32_t frames) {
    static_assert(kPiece <= PieceLogs::kLongestPiece, "the log-domain attack keeps a piece's logarithms");
    for (int32_t done = 0; done < frames; done += kPiece) {
        const int32_t n = std::min(kPiece, frames - done);
        // Where the envelope mostly falls, each rise would start the carried
        // logarithm anew, and the power is cheaper.
        if (risingShare >= kMostlyRising)
            risingShare = processPiece<kAutoRelease, LogDomainAttack>(left + done, right + done, outLeft + done,
                                                                      outRight + done, n);
        else
            risingShare =
                processPiece<kAutoRelease, PowerAttack>(left + done, right + done, outLeft + done, outRight + done, n);
    }
}
#endif

// Inlined into each caller, so that it is built for the caller's target.
template <bool kAutoRelease, class Attack>
__attribute__((always_inline)) inline float Compressor::processPiece(const float* left, const float* right,
                                                                     float* outLeft, float* outRight, int32_t frames) {
    // The look-ahead: frame i leaves as delayed[i], the frame that entered
    // seven frames before it. The inputs are copied first, so the outputs
    // may overwrite them.
    float delayedLeft[kLookAheadFrames + kPiece];
    float delayedRight[kLookAheadFrames + kPiece];
    if (historyStart != 0) unwindHistory();
    for (int i = 0; i < kLookAheadFrames; ++i) {
        delayedLeft[i] = historyLeft[i];
        delayedRight[i] = historyRight[i];
    }
    for (int32_t i = 0; i < frames; ++i) {
        delayedLeft[kLookAheadFrames + i] = left[i];
        delayedRight[kLookAheadFrames + i] = right[i];
    }
    const float* inLeft = delayedLeft + kLookAheadFrames;
    const float* inRight = delayedRight + kLookAheadFrames;
    PieceLogs logs;
    Attack attack(attackCoeff, logs);
    attack.startPiece(inLeft, inRight, frames);

    FrameState state = stateNow();
    const RunSettings settings = runSettings();
    int32_t risingFrames = 0;
    for (int32_t i = 0; i < frames; ++i)
        risingFrames += processFrame<kAutoRelease>(attack, i, delayedLeft[i], delayedRight[i], outLeft[i], outRight[i],
                                                   state, settings);
    for (int i = 0; i < kLookAheadFrames; ++i) {
        historyLeft[i] = delayedLeft[frames + i];
        historyRight[i] = delayedRight[frames + i];
    }
    keepState<kAutoRelease>(state);
    return static_cast<float>(risingFrames) / static_cast<float>(frames);
}
// Inlined into each run, so that the frame's state stays in registers and
// the frame is built for the caller's target.
template <bool kAutoRelease, class Attack>
__attribute__((always_inline)) inline bool Compressor::processFrame(Attack& attack, int32_t i, float delayedLeft,
                                                                    float delayedRight, float& outLeft, float& outRight,
                                                                    FrameState& state, const RunSettings& settings) {
    // The automatic release divides by the release time in frames, which the
    // previous frame's stored gain sets; the set release multiplies.
    double env = state.envelope;
    double level = state.level;
    const double s = settings.smoothing;
    const double input = attack.input(i);
    const bool rising = attack.rises(env, input, i);
    // Where the automatic release falls: the gain law's lead at the held
    // level, and the step from there to the frame's level.
    FittedGainLaw::Lead lead;
    double step = 0.0;
    if (kAutoRelease && !rising) {
        // The release with the smoother folded in: level = (env + s
        // (level - env)) - (1 - s) fall / frames, so that only a
        // division and a subtraction wait for the previous frame's gain,
        // and the gain only the lead's terms after them.
        const double fall = env - input;
        const double held = env + s * (level - env);
        lead = gainLaw.leadAt(held);
        env -= fall / state.releaseFrames;
        step = -((settings.complement * fall) / state.releaseFrames);
        level = held + step;
        attack.fell();
    } else {
        if (Attack::kInstant) {
            // A rising input is taken at once; otherwise the release,
            // which never falls below the input (rate < 1), so one max
            // does both.
            env = std::max(input, env - (env - input) * settings.rate);
        } else if (rising) {
            env = attack.rise(env, input, i);
        } else {
            env -= (env - input) * settings.rate;
            attack.fell();
        }
        level = env + s * (level - env);
    }
    float outL = delayedLeft;
    float outR = delayedRight;
    if (level > settings.limit) {
        const bool led = kAutoRelease && lead.from != FittedGainLaw::Lead::From::kNone;
        const double stored = storedGainOf(led ? gainLaw(level, lead, step) : gainLaw(level));
        state.gain = static_cast<float>(stored);  // exact
        if (kAutoRelease) state.releaseFrames = releaseFramesAfter(stored);
        outL = flushSubnormal(outL * state.gain);
        outR = flushSubnormal(outR * state.gain);
    } else {
        state.gain = 1.0f;
        if (kAutoRelease) state.releaseFrames = settings.unityFrames;
    }
    outLeft = outL;
    outRight = outR;
    gainLaw.frameDone();
    state.envelope = env;
    state.level = level;
    return rising;
}
