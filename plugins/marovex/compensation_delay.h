// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// Delays a stereo pair by the centre delay of a FirFilter of the same
// requested length, so that input minus low band lines up with the low band.
#pragma once

#include <cstdint>
#include <memory>

#include "fir_filter.h"

class CompensationDelay : public FirFilter {
public:
    // Sizes for the delay of a 50-tap request (23).
    void setSampleRate(double sampleRate) override;
    void processStereo(float inL, float inR, float& outL, float& outR) override;
    void processMono(float in, float& out) override;
    // Frames in a row, as processStereo frame by frame; outputs may be the inputs.
    void processRun(const float* inL, const float* inR, float* outL, float* outR, int32_t frames) {
        if (frames > 0 && frames <= kFewFrames && length > 0)
            processFew(inL, inR, outL, outR, frames);
        else
            processLongRun(inL, inR, outL, outR, frames);
    }
    void setSampleRateAndLength(double sampleRate, int32_t requestedLength) override;
    void reset() override;

    // L = (tapCountFor(requested) - 1) / 2. Allocates; keeps the previous
    // buffers (false) when the memory cannot be had.
    bool setLength(int32_t requested);

    int32_t delay() const { return length; }

private:
    // Frame by frame, on a line that exists.
    void processFew(const float* inL, const float* inR, float* outL, float* outR, int32_t frames) {
        float* left = buffers.get();
        float* right = left + length;
        int32_t p = position;
        for (int32_t i = 0; i < frames; ++i) {
            const float l = inL[i];
            const float r = inR[i];
            outL[i] = left[p];
            outR[i] = right[p];
            left[p] = l;
            right[p] = r;
            if (++p == length) p = 0;
        }
        position = p;
    }
    // processRun for the rest (kept out of line, so that a short run does
    // not pay for the long one's stack and registers).
    [[gnu::noinline]] void processLongRun(const float* inL, const float* inR, float* outL, float* outR, int32_t frames);

    std::unique_ptr<float[]> buffers;  // left then right, L values each
    int32_t length = 0;
    int32_t position = 0;
};
