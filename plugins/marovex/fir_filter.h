// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// Linear-phase FIR low-pass (windowed sinc) with 64-bit arithmetic; both
// channels share one coefficient set. Every output is the transposed form's:
// y[n] = h0 x[n] + (h1 x[n-1] + (... + h[N-1] x[n-N+1])), with each product
// taken with the set in force when its input arrived. In steady state that
// sum is formed directly from a history of the input, several outputs at a
// time; for N - 1 frames after a redesign the transposed state runs instead.
#pragma once

#include <algorithm>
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
    // Frames in a row: the same samples as processStereo frame by frame.
    // Outputs may be the inputs.
    void processRun(const float* inL, const float* inR, float* outL, float* outR, int32_t frames) {
        if (frames > 0 && frames <= kFewFrames && taps > 0 && settling == 0)
            processFew(inL, inR, outL, outR, frames);
        else
            processLongRun(inL, inR, outL, outR, frames);
    }
    // Runs of at most this many frames go frame by frame where no redesign
    // is settling.
    static constexpr int32_t kFewFrames = 4;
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
    static constexpr int32_t tapCountFor(int32_t requested) {
        // (n - 3) / 4 truncates toward zero; done in 64 bits so INT_MIN cannot overflow.
        const int64_t n = 4 * ((static_cast<int64_t>(requested) - 3) / 4) + 3;
        // The upper bound only keeps absurd requests from exhausting memory.
        return static_cast<int32_t>(std::clamp<int64_t>(n, 7, 4 * 4095 + 3));
    }
    // The length the few-frames path is also built for, its loops unrolled
    // whole (the chorus's crossover); other lengths take the general loops.
    static constexpr int32_t kUnrolledTaps = 51;

    int32_t length() const { return taps; }
    double sampleRate() const { return rate; }
    double coefficient(int32_t i) const { return coefficients()[i]; }

private:
    double* leftState() const { return arrays.get(); }
    double* rightState() const { return arrays.get() + taps; }
    double* coefficients() const { return arrays.get() + 2 * taps; }
    // The coefficients from the last to the first, each twice (2N values),
    // for both channels' sums side by side in one frame; at an even offset,
    // so 16-byte aligned where the array is (read unaligned all the same:
    // 32-bit allocators align to 8 bytes).
    double* coefficientPairs() const { return arrays.get() + ((3 * taps + 1) & ~1); }
    void pairCoefficients();
    double* leftHistory() const { return history.get(); }
    double* rightHistory() const { return history.get() + historyLength(); }
    int32_t historyLength() const { return taps - 1 + kHistoryRun; }
    // The transposed state of the inputs held in the history, as the current
    // coefficients would have built it.
    void stateFromHistory();

    // Moves the latest N - 1 inputs to the front of the history.
    void moveLatestToFront();
    void processFew(const float* inL, const float* inR, float* outL, float* outR, int32_t frames);
    // processFew for N taps (0: for the length set).
    template <int32_t N>
    void fewFrames(const float* inL, const float* inR, float* outL, float* outR, int32_t frames);
    // processFew for lengths other than kUnrolledTaps (out of line, so that
    // the unrolled path does not pay for its registers).
    [[gnu::noinline]] void processFewAnyLength(const float* inL, const float* inR, float* outL, float* outR,
                                               int32_t frames);
    // A frame's sum from the history while the state takes its first N - 1
    // frames (out of line, where it costs processFew no registers).
    [[gnu::noinline]] void sumFromHistory(const double* xl, const double* xr, float& outL, float& outR);
    // processRun for the rest (kept out of line, so that a short run does
    // not pay for the long one's stack and registers).
    [[gnu::noinline]] void processLongRun(const float* inL, const float* inR, float* outL, float* outR, int32_t frames);

    // Inputs appended to the history between moves of its last N - 1 values
    // back to the front.
    static constexpr int32_t kHistoryRun = 1024;

    // Left state, right state and coefficients, N values each, then the
    // coefficients' pairs (5 N + 1 values in all).
    std::unique_ptr<double[]> arrays;
    // Left then right inputs, N - 1 + kHistoryRun values each; the N - 1
    // before `cursor` are the latest.
    std::unique_ptr<double[]> history;
    int32_t cursor = 0;
    // Frames still to go through the transposed state after a redesign.
    int32_t settling = 0;
    // Frames in a row the transposed state has taken (counted up to N - 1,
    // from where it holds every product of the inputs in the history).
    int32_t stateFrames = 0;
    // Where design builds the next coefficient set (N values), then the
    // window it applies (N values, computed with the length), allocated
    // with the arrays so that design never allocates.
    std::unique_ptr<double[]> designSpace;
    double rate = 0.0;
    int32_t taps = 0;
};
