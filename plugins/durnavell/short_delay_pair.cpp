// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
#include "short_delay_pair.h"

#include <algorithm>
#include <new>

#include "text.h"

bool ShortDelayPair::setMaxTime(float ms) {
    constexpr int32_t kLargestRing = 1 << 24;
    const int32_t newLength = std::clamp(truncToInt32(ms * sampleRate * 0.001f), 0, kLargestRing - 1);
    int32_t size = 1;
    while (size <= newLength) size *= 2;
    bool resized = false;
    try {
        std::vector<float>(2 * static_cast<size_t>(size), 0.0f).swap(buffer);
        maxTimeMs = ms;
        length = newLength;
        mask = size - 1;
        resized = true;
    } catch (const std::bad_alloc&) {
        // Nothing is thrown to the host: the old rings and their length stay.
    }
    setDelay(kLeft, lines[kLeft].fraction);
    setDelay(kRight, lines[kRight].fraction);
    reset();
    return resized;
}

void ShortDelayPair::setDelay(Line line, float f) {
    Setting& setting = lines[line];
    setting.fraction = f;
    setting.ms = f * maxTimeMs;
    // A fraction outside 0..1 or NaN never moves the read point off the ring.
    setting.samples = std::clamp(truncToInt32(static_cast<float>(length) * f), 0, length);
}

void ShortDelayPair::reset() {
    std::fill(buffer.begin(), buffer.end(), 0.0f);
    writePos = 0;
}
