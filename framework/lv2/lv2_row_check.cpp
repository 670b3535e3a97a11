// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
#include "lv2_row_check.h"

#include <cctype>
#include <cmath>
#include <cstring>
#include <set>
#include <sstream>

#include "parameter_ports.h"

namespace {

bool isCIdentifier(const char* symbol) {
    if (symbol == nullptr || !(std::isalpha(static_cast<unsigned char>(symbol[0])) || symbol[0] == '_')) return false;
    for (const char* c = symbol; *c != '\0'; ++c) {
        if (!(std::isalnum(static_cast<unsigned char>(*c)) || *c == '_')) return false;
    }
    return true;
}

// The symbols of the ports and groups the generator adds to the rows'.
const char* const kFixedSymbols[] = {"in_l", "in_r", "out_l", "out_r", "latency", "midi_in", "main_in", "main_out"};

std::string valueProblem(const char* what, double value, const UnitRange& range) {
    std::ostringstream text;
    if (!std::isfinite(value))
        text << what << " " << value << " is not finite";
    else if (value < range.minimum || value > range.maximum)
        text << what << " " << value << " lies outside " << range.minimum << " .. " << range.maximum;
    return text.str();
}

std::string rowProblem(const EffectInfo& info, int32_t index, std::set<std::string>& symbols) {
    const ParameterInfo& row = info.parameters[index];
    const char* symbol = row.port.symbol;
    if (!isCIdentifier(symbol))
        return "symbol \"" + std::string(symbol != nullptr ? symbol : "") + "\" is no C identifier";
    if (!symbols.insert(symbol).second) return std::string("symbol \"") + symbol + "\" is taken";
    // portRange gives the ends in increasing order, so only their being
    // finite is left to check.
    const UnitRange range = portRange(row);
    if (!std::isfinite(range.minimum) || !std::isfinite(range.maximum)) {
        std::ostringstream text;
        text << "range " << range.minimum << " .. " << range.maximum << " is not finite";
        return text.str();
    }
    for (int32_t p = 0; p < info.numPrograms; ++p) {
        const float value = info.programs.valuesOf(info.programs.table, p)[index];
        const double port = portValueOf(row, value, kPortPresetRate);
        const std::string what =
            p == 0 ? "default"
                   : "program " + std::to_string(p) + " (" + info.programs.nameOf(info.programs.table, p) + ")";
        const std::string problem = valueProblem(what.c_str(), port, range);
        if (!problem.empty()) return problem;
    }
    return "";
}

}  // namespace

std::string lv2RowProblem(const EffectInfo& info) {
    std::set<std::string> symbols(std::begin(kFixedSymbols), std::end(kFixedSymbols));
    for (int32_t i = 0; i < info.numParameters; ++i) {
        const std::string problem = rowProblem(info, i, symbols);
        if (problem.empty()) continue;
        const ParameterInfo& row = info.parameters[i];
        return std::string(info.productName) + ": row " + std::to_string(i) + " " + (row.name ? row.name : "") + " (" +
               (row.port.symbol ? row.port.symbol : "no symbol") + "): " + problem;
    }
    return "";
}
