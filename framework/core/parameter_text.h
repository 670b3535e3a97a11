// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// A parameter's texts as every edition gives them to its host: the display
// text and label of a stored value, and the way back from a text to the
// stored value. Reading a number goes to the unit it shows (a percentage
// to its share) and from there through the exact inverse of the row's
// mapping where one exists (valueOfUnit): "20 dB" gives the stored value
// whose unit is 20 dB, not the nearest one whose display reads 20.00.
// Locale-free; never allocates.
#pragma once

#include "effect_description.h"

// Writes the display text of a stored value at a sample rate into `text`
// (kDisplayTextSize bytes); false, with `text` untouched, where the display
// has no text for it.
bool displayTextOf(const ParameterInfo& row, float value, float sampleRate, char* text);

// The row's label ("" where it has none).
const char* labelOf(const ParameterInfo& row);

// The stored value (0..1) a text stands for at a sample rate: a number in
// the shown unit, with or without the row's label after it ("20 dB", "20"),
// or one of the texts a stepped row shows ("Notch", "ACT"; case and
// surrounding spaces do not matter). Numbers beyond the range give its
// ends. False, with `value` untouched, for any other text (and NaN).
bool valueOfText(const ParameterInfo& row, const char* text, float sampleRate, float* value);

// For a display's own reader: a number (locale-free, an optional sign and
// exponent), then spaces and optionally `label` (any case), then nothing.
bool readNumberWithLabel(const char* text, const char* label, double* number);
