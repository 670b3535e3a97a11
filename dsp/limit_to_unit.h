// Host values arrive as any float; engines that map them to indices, delays
// or gains limit them to 0..1 first. NaN counts as 0.
#pragma once

inline float limitToUnit(float value) {
    if (!(value > 0.0f)) return 0.0f;  // also NaN
    return value < 1.0f ? value : 1.0f;
}
