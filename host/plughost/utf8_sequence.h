// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// Where a UTF-8 character ends, for the texts a plug-in gives (any bytes).
#pragma once

#include <cstddef>
#include <string>

// Length of the valid UTF-8 sequence starting at text[i]; 0 if invalid
// (a stray byte, an overlong form, a surrogate, past U+10FFFF).
size_t utf8SequenceLength(const std::string& text, size_t i);
