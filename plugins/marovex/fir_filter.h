// Linear-phase FIR low-pass (windowed sinc) in transposed direct form with
// 64-bit state; both channels share one coefficient set.
#pragma once

#include <cstdint>
#include <memory>

#include "sample_processor.h"

class FirFilter : public SampleProcessor {
public:
    FirFilter() = default;
    FirFilter(const FirFilter&) = delete;
    FirFilter& operator=(const FirFilter&) = delete;

    // Sizes for rate / 44100 x 50 taps (47 at 44100 Hz).
    void setSampleRate(double sampleRate) override;
    void processStereo(float inL, float inR, float& outL, float& outR) override;
    virtual void setSampleRateAndLength(double sampleRate, int32_t requestedLength);
    // Clears the history; the coefficients stay.
    virtual void reset();

    // Re-sizes to tapCountFor(requested) taps, leaves the unit impulse at the
    // centre and clears the history. Allocates: never on the audio thread.
    // When the memory cannot be had the previous arrays stay (false).
    bool setLength(int32_t requested);
    // Recomputes the coefficients for a cutoff in Hz (limited to 0..rate/2)
    // and hands them over whole; the running history is kept. Allocates
    // nothing, so it may run on the audio thread.
    void design(double frequency);

    // N = 4 trunc((n - 3) / 4) + 3, at least 7.
    static int32_t tapCountFor(int32_t requested);

    int32_t length() const { return taps; }
    double sampleRate() const { return rate; }
    double coefficient(int32_t i) const { return coefficients()[i]; }

private:
    double* leftState() const { return arrays.get(); }
    double* rightState() const { return arrays.get() + taps; }
    double* coefficients() const { return arrays.get() + 2 * taps; }

    // Left state, right state and coefficients, N values each.
    std::unique_ptr<double[]> arrays;
    // Where design builds the next coefficient set and its window (2N values),
    // allocated with the arrays so that design never allocates.
    std::unique_ptr<double[]> designSpace;
    double rate = 0.0;
    int32_t taps = 0;
};
