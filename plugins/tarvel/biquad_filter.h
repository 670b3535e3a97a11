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
        outL = left.process(sums, inL);
        outR = right.process(sums, inR);
    }
    void processMono(float in, float& out) override { out = left.process(sums, in); }
    // processStereo where conversionsRoundToNearest(): the same samples,
    // each rounding left to one conversion.
    void processStereoNearest(float inL, float inR, float& outL, float& outR) {
        outL = left.process<kByConversion>(sums, inL);
        outR = right.process<kByConversion>(sums, inR);
    }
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
    static constexpr bool kByConversion = true;
    // The coefficients as the sums take them: c0..c4 in double.
    struct SumCoefficients {
        double c0 = 1.0, c1 = 0.0, c2 = 0.0, c3 = 0.0, c4 = 0.0;
    };
    struct History {
        // Floats held in doubles, as the sums take them.
        double x1 = 0.0, x2 = 0.0, y1 = 0.0, y2 = 0.0;

        // The sum in double, in the order the run takes it (every product
        // is exact), rounded to float by roundedToFloat (or, with
        // kByConversion, by roundedToFloatByConversion).
        template <bool byConversion = false>
        float process(const SumCoefficients& k, float in) {
            const double x = in;
            const double feedForward = k.c0 * x + k.c1 * x1 + k.c2 * x2;
            const double sum = (feedForward + k.c4 * y2) + k.c3 * y1;
            // Every fixed design is stable, but coefficients switched between
            // extremes from sample to sample can make a direct-form section
            // grow without bound. No audio comes near kRunawayLevel; past it
            // the history restarts from silence instead of reaching infinity.
            if (!(std::fabs(sum) <= kRunawayLevel)) {  // also NaN
                *this = History{};
                return 0.0f;
            }
            const double y = byConversion ? roundedToFloatByConversion(sum) : roundedToFloat(sum);
            x2 = x1;
            x1 = x;
            y2 = y1;
            y1 = y;
            return static_cast<float>(y);
        }
    };

    BiquadCoefficients c;
    SumCoefficients sums;  // c, converted once per design
    History left;
    History right;
    double rate = 44100.0;
};
