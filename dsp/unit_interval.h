// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// Host values are meant to lie in 0..1 but arrive as any float. Where a
// value drives a gain, an index or a time, it is limited to 0..1 first;
// NaN counts as 0 so that nothing downstream ever sees it.
#pragma once

#include <algorithm>
#include <cmath>

inline float limitToUnit(float value) {
    if (!(value > 0.0f)) return 0.0f;  // also NaN
    return value < 1.0f ? value : 1.0f;
}

// For formulas that take a host value as sent, also outside 0..1: only
// what would be a fault is mended. A non-finite value counts as 0 (it would
// poison a phase or an output for good), and a magnitude beyond
// kLargestUsableValue is held there, so that products of several such
// values with a sample stay finite.
constexpr float kLargestUsableValue = 1.0e6f;

inline float usableValue(float value) {
    if (!std::isfinite(value)) return 0.0f;
    return std::clamp(value, -kLargestUsableValue, kLargestUsableValue);
}
