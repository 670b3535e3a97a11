// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// Display texts shared by several plug-ins' parameter tables; each writes
// the text of a value in the parameter's unit.
#pragma once

#include "effect_description.h"
#include "text.h"

// "%d" of the whole part of 100 x (a share of the control in percent).
void displayPercent(double x, char* text);
// "%d" of the whole part of 200 x (a 0..2 gain set by a share of the control).
void displayDoublePercent(double x, char* text);
// "PASS" below 0.5, "ACT" otherwise.
void displayPassAct(double x, char* text);
// "%d" of the whole part of x.
void displayWholePart(double x, char* text);
// "%.Nf" of x.
template <int Decimals>
void displayDecimals(double x, char* text) {
    formatFixed(text, kDisplayTextSize, x, Decimals);
}
