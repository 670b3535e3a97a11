// Host values are meant to lie in 0..1 but arrive as any float. Where a
// value drives a gain, an index or a time, it is limited to 0..1 first;
// NaN counts as 0 so that nothing downstream ever sees it.
#pragma once

inline float limitToUnit(float value) {
    if (!(value > 0.0f)) return 0.0f;  // also NaN
    return value < 1.0f ? value : 1.0f;
}
