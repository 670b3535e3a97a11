// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// Display texts shared by several plug-ins' parameter tables; each writes
// the text of a value in the parameter's unit, and the numeric ones say how
// a typed number goes back to the unit.
#pragma once

#include "effect_description.h"
#include "text.h"

// "%d" of the whole part of 100 x (a share of the control in percent).
void writePercent(double x, char* text);
// "%d" of the whole part of 200 x (a 0..2 gain set by a share of the control).
void writeDoublePercent(double x, char* text);
// "PASS" below 0.5, "ACT" otherwise.
void writePassAct(double x, char* text);
// "%d" of the whole part of x.
void writeWholePart(double x, char* text);
// "%.Nf" of x.
template <int Decimals>
void writeDecimals(double x, char* text) {
    formatFixed(text, kDisplayTextSize, x, Decimals);
}

inline constexpr UnitDisplay displayPercent{writePercent, 100.0};
inline constexpr UnitDisplay displayDoublePercent{writeDoublePercent, 200.0};
inline constexpr UnitDisplay displayPassAct{writePassAct};
inline constexpr UnitDisplay displayWholePart{writeWholePart, 1.0};
template <int Decimals>
inline constexpr UnitDisplay displayDecimals{writeDecimals<Decimals>, 1.0};
