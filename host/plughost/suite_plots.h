// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// The measured pictures of our plug-ins. Each plug-in that has one keeps it
// in its own folder (plugins/<name>/plughost_plot.cpp, compiled into plughost
// only; it includes plughost_parts.h), where a SuitePlotRegistration adds it
// here at start-up.
#pragma once

#include <string>
#include <vector>

struct SuitePlot {
    std::string product;  // the plug-in measured, as the build names it
    std::string shows;    // what the figure shows, for the help: "responses"
    // Writes <outDir>/<figure>.png (and .svg) and returns the files written;
    // throws HostError when the plug-in is not built.
    std::vector<std::string> (*draw)(const std::string& outDir) = nullptr;
};

// A namespace-scope object of this type registers its plot.
struct SuitePlotRegistration {
    explicit SuitePlotRegistration(SuitePlot plot);
};

// The registered plots, in the plug-ins' listing order.
const std::vector<SuitePlot>& suitePlots();
