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
    taps = voiceCountFor(v);
    std::fill(tapDelays, tapDelays + kMaxTaps, 0.0f);
    updateGain();
}

void ChorusVoice::setDelayTime(float v) {
    fraction = delayFractionFor(v);
    const float longest = static_cast<float>(std::max(0, frames - kHeadroomFrames));
    baseDelay = std::min(longest * fraction, longest);
}

void ChorusVoice::setFeedback(float v) {
    feedbackValue = limitToUnit(v);
    updateGain();
}

void ChorusVoice::setLfoShape(float v) { shape = v; }

void ChorusVoice::setRange(float v) {
    rangeValue = limitToUnit(v);
    sweepDepth = depthFor(rangeValue);
}

void ChorusVoice::setLfoFrequency(float v) {
    frequency = lfoFrequencyFor(v);
    phaseIncrement = cyclesPerFrame(frequency, rate);
}

void ChorusVoice::reset() {
    std::fill(tapDelays, tapDelays + kMaxTaps, 0.0f);
    if (frames > 0) std::fill(buffer.get(), buffer.get() + 2 * frames, 0.0f);
    writeIndex = 0;
    lfoPhase = 0.0f;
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
VECTOR_CLONES
void sineDelays(const float* __restrict phase, int32_t count, float offset, Sweep sweep, float* __restrict delay) {
    for (int32_t t = 0; t < count; ++t) delay[t] = sweep.delayFor(sineOf(offset + phase[t] * 6.2831855f));
}

VECTOR_CLONES
void triangleDelays(const float* __restrict phase, int32_t count, float offset, Sweep sweep, float* __restrict delay) {
    for (int32_t t = 0; t < count; ++t) {
        const float u = offset + 2.0f * phase[t];
        const float f = u - truncSmall(u);  // u in 0..3
        // For f in 0..1 the rise 2f is below 1 exactly when f < 1/2, the
        // fall 1 - (f - 1/2) 2 is at least 1 then and exactly 2 - 2f after:
        // the lesser is the triangle, with no branch.
        const float up = std::min(2.0f * f, 1.0f - (f - 0.5f) * 2.0f);
        const bool negative = (u > 1.0f) & (u < 2.0f);
        delay[t] = sweep.delayFor(negative ? -up : up);
    }
}

// Frame t writes frame W = w + t of an F-frame line; a tap D back reads
// between frames P and K = P + 1 around G - D, with G = F + W: G - D >= W +
// 512 > 0, so K and P lie in 0..F-1. Stores 2K, 2P and the weights.
VECTOR_CLONES
void tapReadings(const float* __restrict delay, int32_t count, int32_t first, int32_t frames, int32_t* __restrict newer,
                 int32_t* __restrict older, float* __restrict weights) {
    for (int32_t t = 0; t < count; ++t) {
        const int32_t w = first + t < frames ? first + t : first + t - frames;
        const float x = static_cast<float>(frames + w) - delay[t];
        const int32_t whole = static_cast<int32_t>(x);
        const float f = x - static_cast<float>(whole);
        const int32_t k = whole - frames < 0 ? whole : whole - frames;
        const int32_t p = k == 0 ? frames - 1 : k - 1;
        newer[t] = 2 * k;
        older[t] = 2 * p;
        const float rest = 1.0f - f;
        weights[4 * t] = rest;
        weights[4 * t + 1] = f;
        weights[4 * t + 2] = f;
        weights[4 * t + 3] = rest;
    }
}

}  // namespace

// Tap i runs i / (2n) of a cycle ahead of tap 0; the sweep spans
// D (1 - depth) .. D. The phases come first (a running sum); the waves of a
// whole run then vectorise across frames.
void ChorusVoice::sweepTaps(float* delay, int32_t count) {
    float phase[kRun];
    float running = lfoPhase;
    for (int32_t t = 0; t < count; ++t) {
        phase[t] = running;
        running += phaseIncrement;
        if (running >= 1.0f) running -= 1.0f;
    }
    lfoPhase = running;

    const Sweep sweep{sweepDepth * 0.5f, 1.0f - sweepDepth, baseDelay};
    if (sineShape()) {
        const float s = (1.0f / static_cast<float>(taps)) * 3.1415927f;
        for (int32_t i = 0; i < taps; ++i) sineDelays(phase, count, static_cast<float>(i) * s, sweep, delay + i * kRun);
    } else {
        const float s = 1.0f / static_cast<float>(taps);
        for (int32_t i = 0; i < taps; ++i)
            triangleDelays(phase, count, static_cast<float>(i) * s, sweep, delay + i * kRun);
    }
}

void ChorusVoice::readingsFor(const float* delay, Readings& r, int32_t count) const {
    for (int32_t i = 0; i < taps; ++i) {
        const int32_t e = i * kRun;
        tapReadings(delay + e, count, writeIndex / 2, frames, r.newer + e, r.older + e, r.weights + 4 * e);
    }
}

// The part that must go frame by frame: a tap may read the frame written
// just before, feedback included. Per tap the left sum adds (1 - f) L[P]
// then f L[K], the right f R[K] then (1 - f) R[P], each sum flushed.
template <int32_t Taps>
void ChorusVoice::runLine(const float* inL, const float* inR, float* outL, float* outR, const Readings& r,
                          int32_t count) {
    float* line = buffer.get();
    int32_t w = writeIndex;
#if defined(__SSE2__)
    // Left and right side by side in one register: lanes (L, R), with the
    // frames' pairs read from the interleaved line as one 64-bit load.
    const __m128 feedback = _mm_set1_ps(gain);
    for (int32_t t = 0; t < count; ++t) {
        // Written first: a tap at delay 0 reads it (with weight 0).
        line[w] = inL[t];
        line[w + 1] = inR[t];
        const __m128 input = _mm_unpacklo_ps(_mm_load_ss(inL + t), _mm_load_ss(inR + t));
        __m128 sum = _mm_setzero_ps();
        for (int32_t i = Taps - 1; i >= 0; --i) {
            const int32_t e = i * kRun + t;
            const __m128 older = _mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(line + r.older[e])));
            const __m128 newer = _mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(line + r.newer[e])));
            const __m128 weights = _mm_loadu_ps(r.weights + 4 * e);
            const __m128 first = _mm_move_ss(newer, older);   // L[P], R[K]
            const __m128 second = _mm_move_ss(older, newer);  // L[K], R[P]
            sum = _mm_add_ps(_mm_add_ps(sum, _mm_mul_ps(weights, first)),
                             _mm_mul_ps(_mm_movehl_ps(weights, weights), second));
            sum = flushSubnormals(sum);
        }
        _mm_storel_epi64(reinterpret_cast<__m128i*>(line + w),
                         _mm_castps_si128(_mm_add_ps(input, _mm_mul_ps(feedback, sum))));
        outL[t] = _mm_cvtss_f32(sum);
        outR[t] = _mm_cvtss_f32(_mm_shuffle_ps(sum, sum, 1));
        w += 2;
        if (w == 2 * frames) w = 0;
    }
#else
    for (int32_t t = 0; t < count; ++t) {
        line[w] = inL[t];
        line[w + 1] = inR[t];
        float sumL = 0.0f;
        float sumR = 0.0f;
        for (int32_t i = Taps - 1; i >= 0; --i) {
            const int32_t e = i * kRun + t;
            const float* lineP = line + r.older[e];
            const float* lineK = line + r.newer[e];
            const float* weights = r.weights + 4 * e;
            sumL = flushSubnormal(sumL + weights[0] * lineP[0] + weights[2] * lineK[0]);
            sumR = flushSubnormal(sumR + weights[1] * lineK[1] + weights[3] * lineP[1]);
        }
        line[w] += gain * sumL;
        line[w + 1] += gain * sumR;
        w += 2;
        if (w == 2 * frames) w = 0;
        outL[t] = sumL;
        outR[t] = sumR;
    }
#endif
    writeIndex = w;
}

void ChorusVoice::processStereo(float inL, float inR, float& outL, float& outR) {
    processRun(&inL, &inR, &outL, &outR, 1);
}

void ChorusVoice::processRun(const float* inL, const float* inR, float* outL, float* outR, int32_t count) {
    if (count <= 0) return;
    if (frames == 0) {
        std::fill(outL, outL + count, 0.0f);
        std::fill(outR, outR + count, 0.0f);
        return;
    }
    for (int32_t done = 0; done < count;) {
        const int32_t n = std::min(kRun, count - done);
        float delay[kMaxTaps * kRun];
        Readings r;
        sweepTaps(delay, n);
        readingsFor(delay, r, n);
        switch (taps) {
            case 1: runLine<1>(inL + done, inR + done, outL + done, outR + done, r, n); break;
            case 2: runLine<2>(inL + done, inR + done, outL + done, outR + done, r, n); break;
            case 3: runLine<3>(inL + done, inR + done, outL + done, outR + done, r, n); break;
            default: runLine<4>(inL + done, inR + done, outL + done, outR + done, r, n); break;
        }
        for (int32_t i = 0; i < taps; ++i) tapDelays[i] = delay[i * kRun + n - 1];
        done += n;
    }
}
