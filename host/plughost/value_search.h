// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// Finds the host value at which a parameter's own display text shows a wanted
// number, so plots ask for "1000 Hz" in the plug-in's terms rather than
// repeating its value formulas here.
#pragma once

#include <string>
#include <vector>

class PluginInstance;

// The leading number of a display text ("-12.5", "R 3.00" gives 3.0, "4.0:1.0"
// gives 4.0, "oo:1.0" infinity, "-inf" minus infinity); NaN when there is none.
double displayedNumber(const std::string& display);

// Bisects 0..1 for the value whose display is nearest `target`, assuming the
// display moves monotonically with the value. Leaves the parameter at it.
float valueForDisplay(PluginInstance& plugin, int index, double target);

// The distinct texts a choice parameter shows as its value runs from 0 to 1,
// each with the value in the middle of its run.
struct DisplayChoice {
    std::string text;
    float value;
};
std::vector<DisplayChoice> displayChoices(PluginInstance& plugin, int index, int steps = 256);
