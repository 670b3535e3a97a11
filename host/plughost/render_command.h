// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// plughost render as a function, so the demo renders its showcases the very
// way the command line does (and can print the command that repeats them).
#pragma once

#include <string>
#include <vector>

struct RenderOptions {
    std::string plugin, input, output;
    std::vector<std::string> programs;  // [N:]number or name
    std::vector<std::string> presets;   // [N:]a .fxp or .fxb file
    std::vector<std::string> settings;
    int block = 512;
    std::vector<std::string> controls;
    bool compensate = false;
    double tailSeconds = 0.0;
    std::string format;
    bool dither = false;
};

// Renders options.input through the chain into options.output; throws HostError.
void renderFile(const RenderOptions& options);
