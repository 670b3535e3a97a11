// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
#include "plugin_cases.h"

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace {

[[noreturn]] void fail(const std::string& file, int line, const std::string& what) {
    throw std::runtime_error(file + ":" + std::to_string(line) + ": " + what);
}

// "<index>=<value>", both numbers taken whole (a typo must not turn into a
// different setting silently).
int32_t parseIndex(const std::string& text, const std::string& token, const std::string& file, int line) {
    char* end = nullptr;
    errno = 0;
    const long index = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || errno != 0 || index < 0 || index > INT32_MAX)
        fail(file, line, "bad parameter index in \"" + token + "\"");
    return static_cast<int32_t>(index);
}

std::pair<int32_t, float> parseSetting(const std::string& token, const std::string& file, int line) {
    const auto equals = token.find('=');
    if (equals == std::string::npos) fail(file, line, "expected <index>=<value>, got \"" + token + "\"");
    const int32_t index = parseIndex(token.substr(0, equals), token, file, line);
    const std::string valueText = token.substr(equals + 1);
    char* end = nullptr;
    errno = 0;
    const float value = std::strtof(valueText.c_str(), &end);
    if (valueText.empty() || *end != '\0' || errno != 0) fail(file, line, "bad value in \"" + token + "\"");
    return {index, value};
}

void readCases(const std::string& product, const std::string& file, std::vector<PluginCase>& cases) {
    std::ifstream in(file);
    if (!in) return;
    std::string text;
    for (int line = 1; std::getline(in, text); ++line) {
        std::istringstream words(text);
        PluginCase row;
        row.product = product;
        if (!(words >> row.name) || row.name[0] == '#') continue;
        for (std::string token; words >> token;) {
            if (token == "automate") {
                row.automate = true;
            } else if (token.rfind("automate=", 0) == 0) {
                row.automate = true;
                std::istringstream list(token.substr(9));
                for (std::string index; std::getline(list, index, ',');)
                    row.automated.push_back(parseIndex(index, token, file, line));
                if (row.automated.empty()) fail(file, line, "no index after \"automate=\"");
            } else {
                row.settings.push_back(parseSetting(token, file, line));
            }
        }
        cases.push_back(std::move(row));
    }
}

}  // namespace

std::vector<PluginCase> readPluginCases(const std::string& folderList) {
    std::ifstream in(folderList);
    if (!in) throw std::runtime_error(folderList + ": cannot open the list of plug-in folders");
    std::vector<PluginCase> cases;
    std::string text;
    for (int line = 1; std::getline(in, text); ++line) {
        if (text.empty()) continue;
        const auto bar = text.find('|');
        if (bar == std::string::npos || bar == 0) fail(folderList, line, "expected <Product>|<folder>");
        readCases(text.substr(0, bar), text.substr(bar + 1) + "/bench/plugin_bench.txt", cases);
    }
    return cases;
}
