// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// A plug-in's text (names, labels, displays, messages) made safe to print on
// a terminal or into a table: control characters (C0, DEL, C1) become
// escapes ("\n", "\t", "\x1b", "\u0085") and bytes that are not UTF-8 become
// "\xNN", so a text can neither start a fake line nor send the terminal an
// escape sequence. Ordinary text, accents and all, is left as it is.
#pragma once

#include <string>

std::string printableText(const std::string& text);
