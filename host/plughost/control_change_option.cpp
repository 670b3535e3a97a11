// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
#include "control_change_option.h"

#include <cctype>

#include "host_error.h"

namespace {

// A whole decimal number in [low, high], the whole text and nothing else.
bool parseWhole(const std::string& text, int64_t low, int64_t high, int64_t& out) {
    if (text.empty() || text.size() > 12) return false;
    int64_t value = 0;
    for (char c : text) {
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
        value = value * 10 + (c - '0');
    }
    if (value < low || value > high) return false;
    out = value;
    return true;
}

}  // namespace

ControlChangeOption parseControlChange(const std::string& text) {
    const HostError bad("bad --cc '" + text +
                        "': expected CHANNEL:CONTROLLER:VALUE[@FRAME], channel 1-16, controller and value 0-127");
    std::string body = text;
    std::string frameText;
    const size_t at = text.find('@');
    if (at != std::string::npos) {
        body = text.substr(0, at);
        frameText = text.substr(at + 1);
    }
    const size_t first = body.find(':');
    const size_t second = first == std::string::npos ? first : body.find(':', first + 1);
    if (second == std::string::npos) throw bad;
    int64_t channel = 0, controller = 0, value = 0, frame = 0;
    if (!parseWhole(body.substr(0, first), 1, 16, channel) ||
        !parseWhole(body.substr(first + 1, second - first - 1), 0, 127, controller) ||
        !parseWhole(body.substr(second + 1), 0, 127, value))
        throw bad;
    if (at != std::string::npos && !parseWhole(frameText, 0, INT64_C(999999999999), frame)) throw bad;
    ControlChangeOption change;
    change.channel = static_cast<int>(channel);
    change.controller = static_cast<int>(controller);
    change.value = static_cast<int>(value);
    change.frame = frame;
    return change;
}
