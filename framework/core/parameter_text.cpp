// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
#include "parameter_text.h"

#include <charconv>
#include <cmath>
#include <cstring>

#include "parameter_ports.h"
#include "text.h"

namespace {

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

char lowerCase(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool sameIgnoringCase(const char* a, const char* b) {
    for (; *a != '\0' && *b != '\0'; ++a, ++b) {
        if (lowerCase(*a) != lowerCase(*b)) return false;
    }
    return *a == *b;
}

// The text without its surrounding spaces, in `buffer`; false where it does
// not fit.
bool trimmed(const char* text, char* buffer, size_t capacity) {
    while (isSpace(*text)) ++text;
    size_t length = std::strlen(text);
    while (length > 0 && isSpace(text[length - 1])) --length;
    if (length >= capacity) return false;
    std::memcpy(buffer, text, length);
    buffer[length] = '\0';
    return true;
}

// One of the texts the row's steps show.
bool stepOfText(const ParameterInfo& row, const char* text, float* value) {
    ScalePoint points[128];
    const int32_t count = portScalePoints(row, points, 128);
    for (int32_t i = 0; i < count; ++i) {
        char label[kDisplayTextSize];
        if (!trimmed(points[i].label, label, sizeof(label)) || !sameIgnoringCase(label, text)) continue;
        *value = valueOfPort(row, static_cast<float>(points[i].unit), kPortRangeRate);
        return true;
    }
    return false;
}

}  // namespace

bool displayTextOf(const ParameterInfo& row, float value, float sampleRate, char* text) {
    if (text == nullptr) return false;
    // A display with no text for the value writes nothing; no display text
    // starts with this byte.
    constexpr char kNothingWritten = '\x7f';
    char buffer[kDisplayTextSize] = {kNothingWritten};
    row.display(row.toUnit(value, sampleRate), buffer);
    if (buffer[0] == kNothingWritten) return false;
    copyText(text, buffer, kDisplayTextSize);
    return true;
}

const char* labelOf(const ParameterInfo& row) { return row.label == nullptr ? "" : row.label; }

bool readNumberWithLabel(const char* text, const char* label, double* number) {
    if (text == nullptr) return false;
    while (isSpace(*text)) ++text;
    const char* start = *text == '+' ? text + 1 : text;
    const char* end = start + std::strlen(start);
    double parsed = 0.0;
    const auto result = std::from_chars(start, end, parsed);
    if (result.ec != std::errc()) return false;
    char rest[kDisplayTextSize];
    if (!trimmed(result.ptr, rest, sizeof(rest))) return false;
    if (rest[0] != '\0' && (label == nullptr || label[0] == '\0' || !sameIgnoringCase(rest, label))) return false;
    *number = parsed;
    return true;
}

bool valueOfText(const ParameterInfo& row, const char* text, float sampleRate, float* value) {
    char given[64];
    if (text == nullptr || !trimmed(text, given, sizeof(given))) return false;
    double unit = 0.0;
    if (row.display.read != nullptr) {
        if (!row.display.read(given, &unit)) return false;
    } else if (row.display.shownPerUnit > 0.0) {
        double shown = 0.0;
        if (!readNumberWithLabel(given, row.label, &shown)) return false;
        unit = shown / row.display.shownPerUnit;
    } else {
        return stepOfText(row, given, value);
    }
    if (std::isnan(unit)) return false;
    *value = valueOfUnit(row, unit, sampleRate);
    return true;
}
