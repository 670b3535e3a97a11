// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// One biquad section per channel with one shared coefficient set, designed
// from the cookbook formulas. Coefficients are stored divided by a0 with the
// feedback terms negated; zero and subnormal values are flushed to +0 both in
// the coefficients and in the output.
#pragma once

#include <cmath>
#include <cstdint>

#include "biquad_rounding.h"
#include "biquad_run.h"
#include "float_bits.h"
#include "sample_processor.h"

enum class FilterResponse : int32_t {
    LowPass,
    HighPass,
    BandPassSkirt,  // gain q at the centre frequency
    BandPassPeak,   // 0 dB at the centre frequency
    Notch,
    Peaking,
    LowShelf,
    HighShelf,
};

struct BiquadCoefficients {
    float c0 = 1.0f;  // b0 / a0
    float c1 = 0.0f;  // b1 / a0
    float c2 = 0.0f;  // b2 / a0
    float c3 = 0.0f;  // -a1 / a0, on the previous output
    float c4 = 0.0f;  // -a2 / a0, on the output before that
};

class BiquadFilter final : public SampleProcessor {
public:
    // Designs never come closer to half the sample rate than this share of
    // the rate: at exactly half, both poles sit at -1 and history can grow.
    static constexpr double kHighestDesignFraction = 0.499;

    // Stores the rate and clears the history; the coefficients stay.
    void setSampleRate(double rate) override;

    // Replaces the coefficients (history kept). gainDb matters for Peaking
    // and the shelves only. A design that cannot give finite, stable
    // coefficients (q <= 0, non-finite values) keeps the previous set.
    void design(FilterResponse response, double frequency, double q, double gainDb);

    void processStereo(float inL, float inR, float& outL, float& outR) override {
        outL = processChannel(0, inL);
        outR = processChannel(1, inR);
    }
    void processMono(float in, float& out) override { out = processChannel(0, in); }
#if defined(__SSE2__)
    // processStereo where conversionsRoundToNearest(), on one frame whose
    // left and right are lanes 0 and 1 of `in` (and of `out`): the same
    // samples, both channels worked side by side (the same operations in
    // the same order), each rounding left to one conversion. Answers false,
    // with nothing changed, where a sum is past the runaway level (or NaN):
    // that frame needs processStereo (or processRun).
    bool processStereoNearest(__m128 in, __m128& out) {
        const __m128d x = _mm_cvtps_pd(in);
        const __m128d x1 = _mm_loadu_pd(history.x1);
        const __m128d y1 = _mm_loadu_pd(history.y1);
        const __m128d sum = (((_mm_loadu_pd(sums.c0) * x + _mm_loadu_pd(sums.c1) * x1) +
                              _mm_loadu_pd(sums.c2) * _mm_loadu_pd(history.x2)) +
                             _mm_loadu_pd(sums.c4) * _mm_loadu_pd(history.y2)) +
                            _mm_loadu_pd(sums.c3) * y1;
        const __m128d size = _mm_andnot_pd(_mm_set1_pd(-0.0), sum);
        if (_mm_movemask_pd(_mm_cmple_pd(size, _mm_set1_pd(kRunawayLevel))) != 0x3) return false;
        out = roundedToFloatsByConversion(sum);
        _mm_storeu_pd(history.x2, x1);
        _mm_storeu_pd(history.x1, x);
        _mm_storeu_pd(history.y2, y1);
        _mm_storeu_pd(history.y1, _mm_cvtps_pd(out));
        return true;
    }
#endif
    // processStereo over a run of frames, with the same results; both
    // channels are worked side by side in one register. The outputs may be
    // the inputs.
    void processRun(const float* inL, const float* inR, float* outL, float* outR, int32_t frames);
    void processRun(float* samplesL, float* samplesR, int32_t frames) {
        processRun(samplesL, samplesR, samplesL, samplesR, frames);
    }

    void reset();

    const BiquadCoefficients& coefficients() const { return c; }
    double sampleRate() const { return rate; }

private:
    static constexpr double kRunawayLevel = 1e30;  // about +600 dBFS
    // The coefficients as the sums take them, c0..c4 in double, each once
    // per channel: the stereo paths load each as one pair (unaligned: a
    // 32-bit allocator may give the filter 8-byte alignment only).
    struct SumCoefficients {
        double c0[2] = {1.0, 1.0}, c1[2] = {0.0, 0.0}, c2[2] = {0.0, 0.0}, c3[2] = {0.0, 0.0}, c4[2] = {0.0, 0.0};
    };

    // One frame of channel `ch` (0 left, 1 right): the sum in double, in
    // the order the run takes it (every product is exact), rounded to float
    // by roundedToFloat.
    float processChannel(int ch, float in) {
        const double x = in;
        const double feedForward = sums.c0[ch] * x + sums.c1[ch] * history.x1[ch] + sums.c2[ch] * history.x2[ch];
        const double sum = (feedForward + sums.c4[ch] * history.y2[ch]) + sums.c3[ch] * history.y1[ch];
        // Every fixed design is stable, but coefficients switched between
        // extremes from sample to sample can make a direct-form section
        // grow without bound. No audio comes near kRunawayLevel; past it
        // the history restarts from silence instead of reaching infinity.
        if (!(std::fabs(sum) <= kRunawayLevel)) {  // also NaN
            history.x1[ch] = history.x2[ch] = history.y1[ch] = history.y2[ch] = 0.0;
            return 0.0f;
        }
        const double y = roundedToFloat(sum);
        history.x2[ch] = history.x1[ch];
        history.x1[ch] = x;
        history.y2[ch] = history.y1[ch];
        history.y1[ch] = y;
        return static_cast<float>(y);
    }

    BiquadCoefficients c;
    SumCoefficients sums;  // c, converted once per design
    BiquadHistory history;
    double rate = 44100.0;
};
