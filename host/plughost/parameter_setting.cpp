// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
#include "parameter_setting.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "host_error.h"
#include "plugin_instance.h"
#include "printable_text.h"
#include "text_case.h"
#include "value_search.h"

namespace {

std::string trimmedLower(const std::string& text) {
    size_t begin = 0, end = text.size();
    while (begin < end && std::isspace(static_cast<unsigned char>(text[begin]))) ++begin;
    while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1]))) --end;
    return lowerCase(text.substr(begin, end - begin));
}

bool allDigits(const std::string& text) {
    return !text.empty() && text.size() < 10 &&
           std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c) != 0; });
}

// "dB" in "-20dB", "Hz" in "1000 Hz": what follows the number, without
// blanks; empty when it is not a unit (another number, a second point).
std::string unitAfterNumber(const char* rest) {
    std::string unit = trimmedLower(rest);
    if (unit.empty() || std::any_of(unit.begin(), unit.end(), [](unsigned char c) {
            return std::isdigit(c) || std::isspace(c) || c == '.' || c == '+' || c == '-';
        }))
        return "";
    size_t begin = 0;
    while (std::isspace(static_cast<unsigned char>(rest[begin]))) ++begin;
    return std::string(rest + begin, unit.size());
}

// Whether the plug-in shows its value in `unit`: its label, or the letters
// its display text ends with.
bool showsUnit(const std::string& label, const std::string& display, const std::string& unit) {
    const std::string wanted = trimmedLower(unit);
    if (trimmedLower(label) == wanted) return true;
    const std::string shown = trimmedLower(display);
    return shown.size() >= wanted.size() && shown.compare(shown.size() - wanted.size(), wanted.size(), wanted) == 0;
}

std::string numberText(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

}  // namespace

ParameterSetting parseParameterSetting(const std::string& text) {
    const size_t equals = text.rfind('=');
    if (equals == std::string::npos || equals == 0)
        throw HostError("bad --set '" + text + "': expected NAME_OR_INDEX=VALUE");
    const std::string valueText = text.substr(equals + 1);
    char* end = nullptr;
    const double value = valueText.empty() ? NAN : std::strtod(valueText.c_str(), &end);
    const bool numberFirst = !valueText.empty() && end != valueText.c_str() && std::isfinite(value);
    if (numberFirst && *end != '\0') {
        const std::string unit = unitAfterNumber(end);
        if (unit.empty()) throw HostError("bad --set '" + text + "': '" + valueText + "' is not a number");
        ParameterSetting setting;
        setting.parameter = text.substr(0, equals);
        setting.inDisplayUnits = true;
        setting.displayValue = value;
        setting.unit = unit;
        return setting;
    }
    if (!numberFirst) throw HostError("bad --set '" + text + "': '" + valueText + "' is not a number");
    if (value < 0.0 || value > 1.0)
        throw HostError("bad --set '" + text + "': value " + valueText +
                        " is outside 0..1 (give a unit, e.g. -20dB, for a value as the plug-in shows it)");
    ParameterSetting setting;
    setting.parameter = text.substr(0, equals);
    setting.value = static_cast<float>(value);
    return setting;
}

int resolveParameter(PluginInstance& plugin, int parameterCount, const std::string& parameter) {
    const std::string wanted = trimmedLower(parameter);
    if (allDigits(wanted)) {
        const int index = std::atoi(wanted.c_str());
        if (index < parameterCount) return index;
        throw HostError("parameter index " + wanted + " out of range: the plug-in has " +
                        std::to_string(parameterCount) + " parameters (0.." + std::to_string(parameterCount - 1) + ")");
    }
    std::vector<int> matches;
    std::string valid;
    for (int i = 0; i < parameterCount; ++i) {
        const std::string name = plugin.paramName(i);
        if (trimmedLower(name) == wanted) matches.push_back(i);
        valid += (valid.empty() ? "" : ", ") + std::to_string(i) + " '" + printableText(name) + "'";
    }
    if (matches.size() == 1) return matches.front();
    if (matches.size() > 1) {
        std::string indices;
        for (int i : matches) indices += (indices.empty() ? "" : ", ") + std::to_string(i);
        throw HostError("parameter name '" + parameter + "' is ambiguous: use its index (" + indices + ")");
    }
    throw HostError("unknown parameter '" + parameter + "'; valid: " + (valid.empty() ? "none" : valid));
}

ResolvedSetting resolveSetting(PluginInstance& plugin, int parameterCount, const ParameterSetting& setting) {
    const int index = resolveParameter(plugin, parameterCount, setting.parameter);
    if (!setting.inDisplayUnits) return {index, setting.value};
    // The plug-in's texts, escaped for the messages (an error stays one line).
    const std::string name = printableText(plugin.paramName(index));
    const std::string label = plugin.paramLabel(index);
    const std::string wanted = numberText(setting.displayValue) + setting.unit;
    if (!showsUnit(label, plugin.paramDisplay(index), setting.unit))
        throw HostError("--set " + setting.parameter + "=" + wanted + ": '" + name + "' is shown in '" +
                        printableText(label) + "', not in '" + setting.unit + "'");
    const float original = plugin.getParameter(index);
    plugin.setParameter(index, 0.0f);
    const double atZero = displayedNumber(plugin.paramDisplay(index));
    plugin.setParameter(index, 1.0f);
    const double atOne = displayedNumber(plugin.paramDisplay(index));
    plugin.setParameter(index, original);
    // One end may read infinite ("-inf" for a gain of 0): the search reaches
    // every finite value short of it.
    if (std::isnan(atZero) || std::isnan(atOne) || (std::isinf(atZero) && std::isinf(atOne)))
        throw HostError("--set " + setting.parameter + "=" + wanted + ": '" + name +
                        "' does not show its value as a number; give the host value 0..1");
    const double low = std::min(atZero, atOne), high = std::max(atZero, atOne);
    if (setting.displayValue < low || setting.displayValue > high)
        throw HostError("--set " + setting.parameter + "=" + wanted + ": '" + name + "' shows " + numberText(low) +
                        ".." + numberText(high) + " " + printableText(label));
    return {index, valueForDisplay(plugin, index, setting.displayValue)};
}
