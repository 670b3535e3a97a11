// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// A run of samples through a ring delay line that writes each sample and
// then reads the one `delay` places behind it (delay < size): the same result
// as doing so sample by sample, copied a stretch at a time.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>

// Runs of at most this many frames go sample by sample.
constexpr int32_t kRingDelayFewFrames = 8;

// ringDelayRun's copies, a stretch at a time.
inline void ringDelayCopies(float* ring, int32_t size, int32_t delay, int32_t& writePos, int32_t& readPos,
                            const float* in, float* out, int32_t frames) {
    constexpr int32_t kHeld = 256;
    float held[kHeld];
    // Written before read when no sample of a stretch is overwritten before
    // it is read (stretch <= size - delay); otherwise every sample the
    // stretch reads was written before it (stretch <= delay) and it is read
    // out first, through `held`. One of the two allows half the ring.
    const bool writeFirst = delay <= size / 2;
    const int32_t longest = writeFirst ? size - delay : std::min(delay, kHeld);
    for (int32_t done = 0; done < frames;) {
        const int32_t run = std::min({frames - done, longest, size - writePos, size - readPos});
        const size_t bytes = sizeof(float) * static_cast<size_t>(run);
        if (writeFirst) {
            std::memmove(ring + writePos, in + done, bytes);
            std::memmove(out + done, ring + readPos, bytes);
        } else {
            std::memcpy(held, ring + readPos, bytes);
            std::memmove(ring + writePos, in + done, bytes);
            std::memcpy(out + done, held, bytes);
        }
        writePos += run;
        if (writePos == size) writePos = 0;
        readPos += run;
        if (readPos == size) readPos = 0;
        done += run;
    }
}

// `in` and `out` may be the same buffer. writePos and readPos move on by
// `frames` (readPos stays `delay` behind writePos).
inline void ringDelayRun(float* ring, int32_t size, int32_t delay, int32_t& writePos, int32_t& readPos, const float* in,
                         float* out, int32_t frames) {
    // A few frames cost less sample by sample than through the copies' set-up.
    if (frames > kRingDelayFewFrames) {
        ringDelayCopies(ring, size, delay, writePos, readPos, in, out, frames);
        return;
    }
    for (int32_t i = 0; i < frames; ++i) {
        ring[writePos] = in[i];
        out[i] = ring[readPos];
        if (++writePos == size) writePos = 0;
        if (++readPos == size) readPos = 0;
    }
}
