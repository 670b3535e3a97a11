// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
#include "text.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

void copyText(char* dst, const char* src, int capacity) {
    if (dst == nullptr || capacity < 1) return;
    if (src == nullptr) src = "";
    int i = 0;
    for (; i < capacity - 1 && src[i] != '\0'; ++i) dst[i] = src[i];
    dst[i] = '\0';
}

int32_t truncToInt32(double v) {
    if (std::isnan(v)) return 0;
    if (v >= 2147483647.0) return std::numeric_limits<int32_t>::max();
    if (v <= -2147483648.0) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(v);
}

void formatInt(char* dst, int capacity, int64_t value) {
    char buffer[32];
    auto result = std::to_chars(buffer, buffer + sizeof(buffer) - 1, value);
    *result.ptr = '\0';
    copyText(dst, buffer, capacity);
}

void formatFixed(char* dst, int capacity, double value, int decimals) {
    if (std::isnan(value)) return copyText(dst, "nan", capacity);
    if (std::isinf(value)) return copyText(dst, value < 0 ? "-inf" : "inf", capacity);
    char buffer[400];
    auto result = std::to_chars(buffer, buffer + sizeof(buffer) - 1, value, std::chars_format::fixed, decimals);
    if (result.ec != std::errc()) return copyText(dst, "", capacity);
    *result.ptr = '\0';
    copyText(dst, buffer, capacity);
}

void formatPrefixedFixed(char* dst, int capacity, const char* prefix, double value, int decimals) {
    char number[400];
    formatFixed(number, sizeof(number), value, decimals);
    char joined[448];
    copyText(joined, prefix, 40);
    const size_t used = std::strlen(joined);
    copyText(joined + used, number, static_cast<int>(sizeof(joined) - used));
    copyText(dst, joined, capacity);
}
