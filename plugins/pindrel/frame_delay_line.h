// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// The stereo delay line of Pindrel: a fixed 256-float line holding the last
// 128 frames (left in elements 0..127, right in 128..255), read a whole
// number of frames, 0 to 127, behind the write point. No allocation ever.
#pragma once

#include <cstdint>

class FrameDelayLine {
public:
    static constexpr int32_t kFrames = 128;
    static constexpr int32_t kMaxDelay = kFrames - 1;

    FrameDelayLine() { reset(); }

    // Moves the read point to `frames` behind the write point (limited to
    // 0..kMaxDelay), within the frames already in the line.
    void setDelay(int32_t frames);
    // Clears the line and starts writing at frame 0 again.
    void reset();

    int32_t delay() const { return delaySamples; }

    // The frame is written before it is read, so a delay of 0 passes the
    // input through and kMaxDelay reads the oldest frame in the line.
    void processFrame(float inL, float inR, float& outL, float& outR) {
        buffer[writePos] = inL;
        buffer[writePos + kFrames] = inR;
        const int32_t readPos = (writePos - delaySamples) & kMaxDelay;
        outL = buffer[readPos];
        outR = buffer[readPos + kFrames];
        writePos = (writePos + 1) & kMaxDelay;
    }

    // The same as processFrame for each frame in turn; a run of more than a
    // few frames is copied a stretch at a time. The outputs may be the
    // inputs.
    void processRun(const float* inL, const float* inR, float* outL, float* outR, int32_t frames) {
        if (frames > kFewFrames) {
            processLongRun(inL, inR, outL, outR, frames);
            return;
        }
        for (int32_t i = 0; i < frames; ++i) processFrame(inL[i], inR[i], outL[i], outR[i]);
    }

private:
    // A ring of kFrames (a power of two): a read point is the write point
    // less the delay, wrapped by a mask.
    static_assert((kFrames & kMaxDelay) == 0, "the line's length is a power of two");
    static constexpr int32_t kFewFrames = 8;
    [[gnu::noinline]] void processLongRun(const float* inL, const float* inR, float* outL, float* outR, int32_t frames);

    int32_t delaySamples = 0;
    int32_t writePos = 0;
    float buffer[2 * kFrames];
};
