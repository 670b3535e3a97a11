// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
#include "decimal_option.h"

#include <cctype>
#include <string>

namespace {

bool allDigits(const std::string& text) {
    for (char c : text)
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    return true;
}

}  // namespace

CLI::Validator decimalNumber(bool fraction) {
    return CLI::Validator(
        [fraction](std::string& text) -> std::string {
            const size_t point = fraction ? text.find('.') : std::string::npos;
            const std::string whole = text.substr(0, point);
            const std::string part = point == std::string::npos ? "" : text.substr(point + 1);
            if (!allDigits(whole) || !allDigits(part) || (whole.empty() && part.empty()))
                return fraction ? "'" + text + "' is not a decimal number (digits, with an optional fraction)"
                                : "'" + text + "' is not a whole decimal number";
            // No leading zeros left to be read as octal.
            const size_t first = whole.find_first_not_of('0');
            text = (first == std::string::npos ? "0" : whole.substr(first)) +
                   (point == std::string::npos ? "" : "." + part);
            return "";
        },
        "");  // the help's INT or FLOAT says enough
}
