// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// Loads one of the suite's built plug-in libraries and opens instances of it
// through our host, as a DAW would.
#pragma once

#include <memory>
#include <string>

#include "plugin_instance.h"
#include "plugin_library.h"

// build/plugins/<product>.so (or .dll on Windows); a test fixture's in
// build/test-plugins/.
std::string pluginPath(const std::string& product);

// The library stays loaded for the whole test run.
const PluginLibrary& pluginLibrary(const std::string& product);

// A new instance (fails the current test when main returns null).
std::unique_ptr<PluginInstance> openPlugin(const std::string& product);

// A new instance started as hosts do: open, rate, block size, resume.
std::unique_ptr<PluginInstance> startPlugin(const std::string& product, float sampleRate = 44100.0f,
                                            int32_t blockSize = 512);
