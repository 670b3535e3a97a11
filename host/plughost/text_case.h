// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// Case-insensitive comparison of the ASCII names plughost matches (plug-in,
// parameter, program and format names).
#pragma once

#include <algorithm>
#include <cctype>
#include <string>

inline std::string lowerCase(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}
