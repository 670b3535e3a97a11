// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
#include "displays.h"

void displayPercent(double x, char* text) { formatInt(text, kDisplayTextSize, truncToInt32(100.0 * x)); }

void displayDoublePercent(double x, char* text) { formatInt(text, kDisplayTextSize, truncToInt32(200.0 * x)); }

void displayPassAct(double x, char* text) { copyText(text, x < 0.5 ? "PASS" : "ACT", kDisplayTextSize); }

void displayWholePart(double x, char* text) { formatInt(text, kDisplayTextSize, truncToInt32(x)); }
