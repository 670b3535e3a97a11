// Host parameter values arrive as any float; engines use them limited to the
// range 0..1. NaN counts as 0, so no index or gain derived from it is undefined.
#pragma once

inline float limitToUnit(float value) {
    if (!(value > 0.0f)) return 0.0f;  // also NaN
    return value < 1.0f ? value : 1.0f;
}
