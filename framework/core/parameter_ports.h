// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// A parameter as a port in its unit: the range, the scale points and the
// way back from a port value to the stored value, all read from the row.
// The way back is a search over the stored values 0..1 with the row's own
// mapping, so a port value that some stored value maps to gives that value
// (or one that maps to the same unit), and no inverse formula is written
// beside the mapping.
#pragma once

#include <cstdint>

#include "effect_description.h"

// Ranges and scale points of rate-dependent rows are those at this rate
// (at a lower rate the top of such a range stands for the rate's highest).
constexpr float kPortRangeRate = 96000.0f;

struct UnitRange {
    double minimum;
    double maximum;
};

// The port's range: the units of the stored values 0 and 1 (0..1 for a port
// carrying the stored value).
UnitRange portRange(const ParameterInfo& row);

// The port value of a stored value at a sample rate.
float portValueOf(const ParameterInfo& row, float value, float sampleRate);

// The stored value (0..1) for a port value at a sample rate: one whose
// port value is nearest; port values beyond the range give its ends and
// NaN gives the stored value 0. Of several stored values with the port
// value, the one with the fewest decimals. Never allocates; about 70
// mappings.
float valueOfPort(const ParameterInfo& row, float port, float sampleRate);

// The same search in the row's unit itself (whatever the port carries): the
// stored value 0..1 whose unit, as a float, is nearest `unit` (rounded to a
// float first), so a unit some stored value maps to exactly gives that value.
float valueOfUnit(const ParameterInfo& row, double unit, float sampleRate);

struct ScalePoint {
    double unit;
    char label[kDisplayTextSize];
};

// The labelled points of the port (a toggle's two ends, an enumeration's or
// an integer's every unit, a few stored values of a Stored port), with the
// row's display texts, in increasing order; returns their count (at most
// `capacity`; 0 for a continuous port in its unit).
int32_t portScalePoints(const ParameterInfo& row, ScalePoint* points, int32_t capacity);
