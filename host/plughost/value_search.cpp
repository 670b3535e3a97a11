// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
#include "value_search.h"

#include <cctype>
#include <cmath>
#include <cstdlib>

#include "plugin_instance.h"

double displayedNumber(const std::string& display) {
    // An infinite setting reads "oo" or "inf" in hosts' texts, "-inf" at the
    // bottom of a level (a gain of 0).
    const size_t infinite = display.find("inf");
    if (display.rfind("-oo", 0) == 0) return -INFINITY;
    if (display.rfind("oo", 0) == 0) return INFINITY;
    if (infinite != std::string::npos) return infinite > 0 && display[infinite - 1] == '-' ? -INFINITY : INFINITY;
    for (size_t i = 0; i < display.size(); ++i) {
        const char c = display[i];
        const bool sign = (c == '-' || c == '+') && i + 1 < display.size() &&
                          std::isdigit(static_cast<unsigned char>(display[i + 1]));
        if (sign || std::isdigit(static_cast<unsigned char>(c))) return std::strtod(display.c_str() + i, nullptr);
    }
    return NAN;
}

float valueForDisplay(PluginInstance& plugin, int index, double target) {
    auto shown = [&](float value) {
        plugin.setParameter(index, value);
        return displayedNumber(plugin.paramDisplay(index));
    };
    const bool rising = shown(1.0f) >= shown(0.0f);
    float low = 0.0f, high = 1.0f;
    for (int step = 0; step < 40; ++step) {
        const float middle = 0.5f * (low + high);
        const double at = shown(middle);
        if ((at < target) == rising)
            low = middle;
        else
            high = middle;
    }
    const float best = std::fabs(shown(low) - target) <= std::fabs(shown(high) - target) ? low : high;
    plugin.setParameter(index, best);
    return best;
}

std::vector<DisplayChoice> displayChoices(PluginInstance& plugin, int index, int steps) {
    std::vector<DisplayChoice> choices;
    float runStart = 0.0f;
    std::string current;
    for (int step = 0; step <= steps; ++step) {
        const float value = static_cast<float>(step) / static_cast<float>(steps);
        plugin.setParameter(index, value);
        const std::string text = plugin.paramDisplay(index);
        if (step > 0 && text != current) {
            choices.push_back({current, 0.5f * (runStart + static_cast<float>(step - 1) / steps)});
            runStart = value;
        }
        current = text;
    }
    choices.push_back({current, 0.5f * (runStart + 1.0f)});
    return choices;
}
