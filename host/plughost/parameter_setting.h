// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// --set NAME_OR_INDEX=VALUE: a parameter by its name (case-insensitive) or
// index, and either the host's 0..1 value ("0.25") or a value in the units the
// plug-in shows ("-20dB", "1000 Hz", "50%"), found by searching the 0..1 range
// against the plug-in's own display text.
#pragma once

#include <string>
#include <vector>

class PluginInstance;

struct ParameterSetting {
    std::string parameter;  // name or index, as given
    float value = 0.0f;     // the host value, when not in display units
    bool inDisplayUnits = false;
    double displayValue = 0.0;  // the number the display should show
    std::string unit;           // as typed after that number
};

// Splits at the last '=' and checks the value; throws HostError.
ParameterSetting parseParameterSetting(const std::string& text);

// The index of `parameter` in the plug-in: an index in range, or exactly one
// parameter of that name. Throws HostError listing the valid names otherwise.
int resolveParameter(PluginInstance& plugin, int parameterCount, const std::string& parameter);

struct ResolvedSetting {
    int index = 0;
    float value = 0.0f;
};

// The parameter's index and host value; a display-unit value is searched for
// (which moves the parameter while searching). Throws HostError when the unit
// is not the plug-in's, its display is not a number or the value is beyond it.
ResolvedSetting resolveSetting(PluginInstance& plugin, int parameterCount, const ParameterSetting& setting);
