// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
#include "displays.h"

void writePercent(double x, char* text) { formatInt(text, kDisplayTextSize, truncToInt32(100.0 * x)); }

void writeDoublePercent(double x, char* text) { formatInt(text, kDisplayTextSize, truncToInt32(200.0 * x)); }

void writePassAct(double x, char* text) { copyText(text, x < 0.5 ? "PASS" : "ACT", kDisplayTextSize); }

void writeWholePart(double x, char* text) { formatInt(text, kDisplayTextSize, truncToInt32(x)); }
