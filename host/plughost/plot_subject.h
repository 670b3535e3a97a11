// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// What a plug-in's own plot (plugins/<name>/plughost_plot.cpp) measures with:
// the plug-in opened at a fixed rate, its parameters set by name, and where
// its figure goes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "hosted_plugin.h"
#include "value_search.h"

// One of our plug-ins opened for measuring, its parameters set by name.
class PlotSubject {
public:
    static constexpr double kSampleRate = 44100.0;

    // Throws HostError when the plug-in is not built.
    explicit PlotSubject(const std::string& product);

    int index(const std::string& name);
    void set(const std::string& name, float value);
    // Sets the parameter where its display shows `target` (in its own unit).
    void show(const std::string& name, double target);
    std::vector<DisplayChoice> choices(const std::string& name);

    // Renders from cleared history.
    StereoBuffer run(const StereoBuffer& input);
    // The left output for a unit impulse on both sides.
    std::vector<float> impulseResponse();

private:
    HostedPlugin host;
};

// <outDir>/<name>, the base path drawFigure adds ".png" and ".svg" to.
std::string figurePath(const std::string& outDir, const std::string& name);
