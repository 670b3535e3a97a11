// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// Text helpers shared by the framework and the plug-ins. Every formatter is
// independent of the process locale (a host may have set a comma locale) and
// never writes more than the capacity it is given.
#pragma once

#include <cstdint>

// Copies src into dst (capacity bytes, NUL included), cutting what does not
// fit. A null dst or a capacity below 1 writes nothing; a null src writes "".
void copyText(char* dst, const char* src, int capacity);

// Whole part of v (truncation toward zero) as a 32-bit integer; NaN gives 0
// and values beyond the range saturate, so no conversion is undefined.
int32_t truncToInt32(double v);

// "%d" of value.
void formatInt(char* dst, int capacity, int64_t value);
// "%.Nf" of value; "nan", "inf" or "-inf" for non-finite values.
void formatFixed(char* dst, int capacity, double value, int decimals);
// prefix followed by "%.Nf" of value, as one text.
void formatPrefixedFixed(char* dst, int capacity, const char* prefix, double value, int decimals);
