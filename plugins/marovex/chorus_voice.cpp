// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
#include "chorus_voice.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <new>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "cpu_dispatch.h"
#include "float_bits.h"
#include "float_sine.h"
#include "small_trunc.h"
#include "text.h"
#include "unit_interval.h"

int32_t ChorusVoice::voiceCountFor(float v) {
    return std::clamp(1 + truncToInt32(3.0 * static_cast<double>(limitToUnit(v))), 1, kMaxTaps);
}

float ChorusVoice::delayFractionFor(float v) { return std::min(limitToUnit(v) * 0.995f + 0.005f, 1.0f); }

float ChorusVoice::lfoFrequencyFor(float v) { return limitToUnit(v) * 9.9f + 0.1f; }

float ChorusVoice::depthFor(float v) { return limitToUnit(v) * 0.9f + 0.1f; }

// The LFO's step per frame in cycles, whole cycles dropped: the same wave,
// and the phase stays in 0..1 even for an LFO faster than the rate.
float ChorusVoice::cyclesPerFrame(float frequency, float sampleRate) {
    return sampleRate > 0.0f ? std::fmod(frequency / sampleRate, 1.0f) : 0.0f;
}

int32_t ChorusVoice::bufferFramesFor(float sampleRate) {
    return 513 + truncToInt32(static_cast<double>(sampleRate) * 0.05);
}

bool ChorusVoice::setSampleRate(float sampleRate) {
    // Rates beyond 10 MHz (or not positive, or NaN) keep the previous line.
    const bool usable = sampleRate > 0.0f && sampleRate <= 1.0e7f;
    const int32_t newFrames = usable ? bufferFramesFor(sampleRate) : 0;
    std::unique_ptr<float[]> line(usable ? new (std::nothrow) float[2 * static_cast<size_t>(newFrames)] : nullptr);
    const bool sized = line != nullptr;
    if (sized) {
        buffer = std::move(line);
        frames = newFrames;
        rate = sampleRate;
    }
    fraction = 0.3035f;
    baseDelay = static_cast<float>(std::max(0, frames - kHeadroomFrames)) * 0.3035f;
    frequency = 10.0f;
    phaseIncrement = cyclesPerFrame(10.0f, rate);
    reset();
    return sized;
}

void ChorusVoice::setVoiceCount(float v) {
    dropReadings();
    taps = voiceCountFor(v);
    lineRun = lineRunFor(taps);
    std::fill(tapDelays, tapDelays + kMaxTaps, 0.0f);
    updateGain();
}

void ChorusVoice::setDelayTime(float v) {
    dropReadings();
    fraction = delayFractionFor(v);
    const float longest = static_cast<float>(std::max(0, frames - kHeadroomFrames));
    baseDelay = std::min(longest * fraction, longest);
}

void ChorusVoice::setFeedback(float v) {
    feedbackValue = limitToUnit(v);
    updateGain();
}

void ChorusVoice::setLfoShape(float v) {
    dropReadings();
    shape = v;
}

void ChorusVoice::setRange(float v) {
    dropReadings();
    rangeValue = limitToUnit(v);
    sweepDepth = depthFor(rangeValue);
}

void ChorusVoice::setLfoFrequency(float v) {
    dropReadings();
    frequency = lfoFrequencyFor(v);
    phaseIncrement = cyclesPerFrame(frequency, rate);
}

void ChorusVoice::reset() {
    std::fill(tapDelays, tapDelays + kMaxTaps, 0.0f);
    if (frames > 0) std::fill(buffer.get(), buffer.get() + 2 * frames, 0.0f);
    writeIndex = 0;
    lfoPhase = 0.0f;
    aheadNext = aheadEnd = 0;
    readFar = false;
}

void ChorusVoice::dropReadings() {
    if (aheadNext > 0)
        for (int32_t i = 0; i < taps; ++i) tapDelays[i] = ahead.delay[i * kRun + aheadNext - 1];
    if (aheadNext < aheadEnd) lfoPhase = ahead.phase[aheadNext];
    aheadNext = aheadEnd = 0;
    readFar = false;
}

namespace {

// A tap's delay for a wave value: min(((wave + 1) depth / 2 + 1 - depth) D, D).
struct Sweep {
    float halfDepth, floor, longest;
    float delayFor(float wave) const { return std::min(((wave + 1.0f) * halfDepth + floor) * longest, longest); }
};

// One tap's delays over a run of LFO phases; `offset` is the tap's lead.
// Phases lie in 0..1, so the angle stays below 3 pi, where sineOf lies
// within float rounding of the sine (and within -1..1).
// The sine wave at a phase, `offset` radians ahead.
inline float sineWave(float offset, float phase) { return sineOf(offset + phase * 6.2831855f); }

// The triangle wave at a phase, `offset` half cycles ahead.
inline float triangleWave(float offset, float phase) {
    const float u = offset + 2.0f * phase;
    const float f = u - truncSmall(u);  // u in 0..3
    // For f in 0..1 the rise 2f is below 1 exactly when f < 1/2, the
    // fall 1 - (f - 1/2) 2 is at least 1 then and exactly 2 - 2f after:
    // the lesser is the triangle, with no branch.
    const float up = std::min(2.0f * f, 1.0f - (f - 0.5f) * 2.0f);
    const bool negative = (u > 1.0f) & (u < 2.0f);
    return negative ? -up : up;
}

// Frame t writes frame W = w + t of an F-frame line; a tap D back reads
// between frames P and K = P + 1 around G - D, with G = F + W: G - D >= W +
// 512 > 0, so K and P lie in 0..F-1. Stores 2K, 2P and the weights.
// One tap's reading at frame w of the line.
inline void tapReading(float delay, int32_t w, int32_t frames, int32_t& newer, int32_t& older, float* weights) {
    const float x = static_cast<float>(frames + w) - delay;
    const int32_t whole = static_cast<int32_t>(x);
    const float f = x - static_cast<float>(whole);
    const int32_t k = whole - frames < 0 ? whole : whole - frames;
    const int32_t p = k == 0 ? frames - 1 : k - 1;
    newer = 2 * k;
    older = 2 * p;
    const float rest = 1.0f - f;
    weights[0] = rest;
    weights[1] = f;
    weights[2] = f;
    weights[3] = rest;
}

// One tap's delays over a run of LFO phases (`offset` is the tap's lead)
// and its readings of the line, the run's first frame at frame `first`.
// Phases lie in 0..1, so the sine's angle stays below 3 pi, where sineOf
// lies within float rounding of the sine (and within -1..1).
template <bool kSine>
__attribute__((always_inline)) inline void waveReadings(const float* __restrict phase, int32_t count, float offset,
                                                        Sweep sweep, int32_t first, int32_t frames,
                                                        float* __restrict delay, int32_t* __restrict newer,
                                                        int32_t* __restrict older, float* __restrict weights) {
    for (int32_t t = 0; t < count; ++t) {
        delay[t] = sweep.delayFor(kSine ? sineWave(offset, phase[t]) : triangleWave(offset, phase[t]));
        const int32_t w = first + t < frames ? first + t : first + t - frames;
        tapReading(delay[t], w, frames, newer[t], older[t], weights + 4 * t);
    }
}

// The same readings frame by frame for a few frames: every tap's for
// one frame, then the next (the vectorised passes cost more than these).
template <int32_t Taps, bool kSine>
void fewReadings(const float* phase, int32_t count, float spacing, Sweep sweep, int32_t first, int32_t frames,
                 float* delay, int32_t* newer, int32_t* older, float* weights, int32_t stride) {
    for (int32_t t = 0; t < count; ++t) {
        const int32_t w = first + t < frames ? first + t : first + t - frames;
        for (int32_t i = 0; i < Taps; ++i) {
            const int32_t e = i * stride + t;
            const float offset = static_cast<float>(i) * spacing;
            delay[e] = sweep.delayFor(kSine ? sineWave(offset, phase[t]) : triangleWave(offset, phase[t]));
            tapReading(delay[e], w, frames, newer[e], older[e], weights + 4 * e);
        }
    }
}

template <bool kSine>
void fewReadings(int32_t taps, const float* phase, int32_t count, float spacing, Sweep sweep, int32_t first,
                 int32_t frames, float* delay, int32_t* newer, int32_t* older, float* weights, int32_t stride) {
    switch (taps) {
        case 1:
            fewReadings<1, kSine>(phase, count, spacing, sweep, first, frames, delay, newer, older, weights, stride);
            break;
        case 2:
            fewReadings<2, kSine>(phase, count, spacing, sweep, first, frames, delay, newer, older, weights, stride);
            break;
        case 3:
            fewReadings<3, kSine>(phase, count, spacing, sweep, first, frames, delay, newer, older, weights, stride);
            break;
        default:
            fewReadings<4, kSine>(phase, count, spacing, sweep, first, frames, delay, newer, older, weights, stride);
            break;
    }
}

VECTOR_CLONES
void sineReadings(const float* __restrict phase, int32_t count, float offset, Sweep sweep, int32_t first,
                  int32_t frames, float* __restrict delay, int32_t* __restrict newer, int32_t* __restrict older,
                  float* __restrict weights) {
    waveReadings<true>(phase, count, offset, sweep, first, frames, delay, newer, older, weights);
}

VECTOR_CLONES
void triangleReadings(const float* __restrict phase, int32_t count, float offset, Sweep sweep, int32_t first,
                      int32_t frames, float* __restrict delay, int32_t* __restrict newer, int32_t* __restrict older,
                      float* __restrict weights) {
    waveReadings<false>(phase, count, offset, sweep, first, frames, delay, newer, older, weights);
}

}  // namespace

// Tap i runs i / (2n) of a cycle ahead of tap 0; the sweep spans
// D (1 - depth) .. D. The phases come first (a running sum); each tap's
// waves and readings of a whole run then vectorise across frames, and
// those of a few frames go frame by frame.
void ChorusVoice::sweepTaps(Readings& r, int32_t count) {
    float running = lfoPhase;
    for (int32_t t = 0; t < count; ++t) {
        r.phase[t] = running;
        running = phaseAfter(running);
    }
    lfoPhase = running;

    const Sweep sweep{sweepDepth * 0.5f, 1.0f - sweepDepth, baseDelay};
    const int32_t first = writeIndex / 2;
    if (count <= kFewFrames) {
        if (sineShape())
            fewReadings<true>(taps, r.phase, count, (1.0f / static_cast<float>(taps)) * 3.1415927f, sweep, first,
                              frames, r.delay, r.newer, r.older, r.weights, kRun);
        else
            fewReadings<false>(taps, r.phase, count, 1.0f / static_cast<float>(taps), sweep, first, frames, r.delay,
                               r.newer, r.older, r.weights, kRun);
    } else if (sineShape()) {
        const float s = (1.0f / static_cast<float>(taps)) * 3.1415927f;
        for (int32_t i = 0; i < taps; ++i) {
            const int32_t e = i * kRun;
            sineReadings(r.phase, count, static_cast<float>(i) * s, sweep, first, frames, r.delay + e, r.newer + e,
                         r.older + e, r.weights + 4 * e);
        }
    } else {
        const float s = 1.0f / static_cast<float>(taps);
        for (int32_t i = 0; i < taps; ++i) {
            const int32_t e = i * kRun;
            triangleReadings(r.phase, count, static_cast<float>(i) * s, sweep, first, frames, r.delay + e, r.newer + e,
                             r.older + e, r.weights + 4 * e);
        }
    }
}

void ChorusVoice::readAhead(int32_t wanted) {
    const int32_t n = readFar ? kRun : std::min(kRun, wanted);
    sweepTaps(ahead, n);
    aheadNext = 0;
    aheadEnd = n;
    readFar = true;
}

template <int32_t Taps>
void ChorusVoice::runLine(ChorusVoice& v, const float* inL, const float* inR, float* outL, float* outR, int32_t count) {
    const int32_t t = v.aheadNext;
    int32_t w = v.writeIndex;
    lineFrames<Taps>(v.buffer.get(), v.gain, 2 * v.frames, inL, inR, outL, outR, v.ahead.newer + t, v.ahead.older + t,
                     v.ahead.weights + 4 * t, count, w);
    v.writeIndex = w;
    v.aheadNext = t + count;
}

ChorusVoice::LineRun ChorusVoice::lineRunFor(int32_t taps) {
    switch (taps) {
        case 1: return runLine<1>;
        case 2: return runLine<2>;
        case 3: return runLine<3>;
        default: return runLine<4>;
    }
}

// Frames in a row through the line, the readings of frame t at newer[t],
// older[t] and weights[4 t].
template <int32_t Taps>
void ChorusVoice::lineFrames(float* line, float feedback, int32_t lineEnd, const float* inL, const float* inR,
                             float* outL, float* outR, const int32_t* newer, const int32_t* older, const float* weights,
                             int32_t count, int32_t& w) {
    for (int32_t t = 0; t < count; ++t)
        lineFrame<Taps>(line, feedback, inL + t, inR + t, outL + t, outR + t, newer + t, older + t, weights + 4 * t,
                        lineEnd, w);
}

void ChorusVoice::processStereo(float inL, float inR, float& outL, float& outR) {
    processRun(&inL, &inR, &outL, &outR, 1);
}

void ChorusVoice::processLongRun(const float* inL, const float* inR, float* outL, float* outR, int32_t count) {
    if (count <= 0) return;
    if (frames == 0) {
        std::fill(outL, outL + count, 0.0f);
        std::fill(outR, outR + count, 0.0f);
        return;
    }
    for (int32_t done = 0; done < count;) {
        if (aheadNext == aheadEnd) readAhead(count - done);
        const int32_t n = std::min(aheadEnd - aheadNext, count - done);
        lineRun(*this, inL + done, inR + done, outL + done, outR + done, n);
        done += n;
    }
}
