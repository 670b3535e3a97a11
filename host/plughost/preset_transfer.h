// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// Preset files into and out of a hosted plug-in (preset_file.h for the bytes).
#pragma once

#include <string>

#include "hosted_plugin.h"
#include "preset_file.h"

// Reads and checks the file `path` and loads it into the plug-in: a program
// file into the current program, a bank into all programs (then its current
// program, where a version-2 bank names one, else program 0, is selected).
// Throws HostError: input/output for a file that cannot be read or is
// corrupt; usage for a preset that does not fit the plug-in (another
// plug-in's ID, other counts, opaque data for a plug-in without it).
void loadPresetFile(HostedPlugin& plugin, const std::string& path);

// What a user asks of one plug-in before it runs, taken in this order: a bank
// preset, then the program (number or name), then a program preset (into that
// program), then the settings. Empty texts ask nothing.
struct PluginSetup {
    std::string program;
    std::string preset;
    std::vector<ParameterSetting> settings;
};
void applySetup(HostedPlugin& plugin, const PluginSetup& setup);

// The current program (bank = false) or every program (bank = true), in the
// opaque form where the plug-in keeps its state so, else the values.
Preset capturePreset(HostedPlugin& plugin, bool bank);
