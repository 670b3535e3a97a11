// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// Numeric options written as plain decimals: digits, with a fraction where
// the option takes one. CLI11 alone also takes hexadecimal ("0x200"), binary
// and, for integers, a leading 0 as octal ("010" is 8): each a surprise in a
// block size or a number of seconds. Leading zeros are decimal here.
#pragma once

#include <CLI/CLI.hpp>

// For an option held in an integer (fraction false) or a double (true).
CLI::Validator decimalNumber(bool fraction);
