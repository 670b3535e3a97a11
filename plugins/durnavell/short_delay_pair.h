// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// The two channels' delay lines of up to maxTimeMs each, read a whole number
// of samples behind the write point. Both lines take a sample every frame,
// so they share one write point; each ring holds a power of two of samples
// (at least the longest delay and one), so a line's read point is the write
// point less its delay, wrapped by a mask.
#pragma once

#include <cstdint>
#include <vector>

#include "channel_pair.h"
#include "ring_delay.h"

class ShortDelayPair {
public:
    enum Line : int32_t { kLeft, kRight };

    // Re-sizes the rings for the stored sample rate (allocates; not for the
    // audio thread), keeps the lines' fractions and clears the history.
    // False where the memory could not be had (the old rings stay).
    bool setMaxTime(float ms);
    void setSampleRate(float rate) { sampleRate = rate; }
    // Moves a line's read point within the running signal to fraction f of
    // the longest delay; no history is cleared.
    void setDelay(Line line, float f);
    void reset();

    void processFrame(float inL, float inR, float& outL, float& outR) {
        float* left = buffer.data();
        float* right = left + mask + 1;
        left[writePos] = inL;
        right[writePos] = inR;
        outL = left[(writePos - lines[kLeft].samples) & mask];
        outR = right[(writePos - lines[kRight].samples) & mask];
        writePos = (writePos + 1) & mask;
    }

    // processFrame where only line `delayed` may have a delay: the other's
    // is 0, so its output is its input, with no read. Pair is ChannelPair
    // or PackedPair. The write point is the caller's copy (from writePoint,
    // handed back with setWritePoint after its frames), which a loop over a
    // few frames keeps in a register.
    template <Line delayed, class Pair>
    Pair processFrameDelaying(Pair in, size_t& write) {
        float* left = buffer.data();
        float* right = left + mask + 1;
        const auto ringMask = static_cast<size_t>(mask);
        in.store(left + write, right + write);
        const size_t read = (write - static_cast<size_t>(lines[delayed].samples)) & ringMask;
        write = (write + 1) & ringMask;
        return delayed == kLeft ? in.withLeft(left + read) : in.withRight(right + read);
    }
    size_t writePoint() const { return static_cast<size_t>(writePos); }
    void setWritePoint(size_t write) { writePos = static_cast<int32_t>(write); }

    // processFrame over a run of frames, in place.
    void processRun(float* samplesL, float* samplesR, int32_t count) {
        const int32_t size = mask + 1;
        const int32_t start = writePos;
        runLine(buffer.data(), lines[kLeft].samples, start, samplesL, count);
        runLine(buffer.data() + size, lines[kRight].samples, start, samplesR, count);
    }

    int32_t lengthSamples() const { return length; }
    int32_t delayInSamples(Line line) const { return lines[line].samples; }
    float delayMilliseconds(Line line) const { return lines[line].ms; }

private:
    // One line's ring over a run, from write point `start`; moves the
    // shared write point on.
    void runLine(float* ring, int32_t delay, int32_t start, float* samples, int32_t count) {
        int32_t write = start;
        int32_t read = (start - delay) & mask;
        ringDelayRun(ring, mask + 1, delay, write, read, samples, samples, count);
        writePos = write;
    }

    struct Setting {
        float fraction = 0.0f;
        float ms = 0.0f;
        int32_t samples = 0;
    };

    float maxTimeMs = 0.0f;
    float sampleRate = 0.0f;
    int32_t length = 0;
    std::vector<float> buffer = std::vector<float>(2, 0.0f);  // the left ring, then the right
    int32_t mask = 0;                                         // a ring's size less one
    int32_t writePos = 0;
    Setting lines[2];
};
