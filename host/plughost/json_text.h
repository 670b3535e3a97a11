// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// A text as a JSON string literal: quotes, backslashes and control characters
// escaped, and bytes that are not UTF-8 (plug-ins write any bytes) replaced by
// U+FFFD, so the result is always valid JSON.
#pragma once

#include <string>

std::string jsonString(const std::string& text);
