// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// Line plots written through PLplot's cairo drivers: a PNG always, an SVG
// beside it when the SVG driver is installed.
#pragma once

#include <string>
#include <vector>

struct Curve {
    std::vector<double> x, y;
    std::string label;  // empty: not in the legend
    int colour = 0;     // index into the figure's palette (0..9)
    bool dashed = false;
};

struct Panel {
    std::string title, xLabel, yLabel;
    bool logX = false;  // x values are given in their units; drawn on a log axis
    double xMin = 0, xMax = 1, yMin = 0, yMax = 1;
    std::vector<Curve> curves;
};

// Draws the panels one above the other into `basePath` + ".png" (and ".svg");
// returns the files written. Throws HostError when no PNG driver is present.
std::vector<std::string> drawFigure(const std::string& basePath, const std::vector<Panel>& panels, int width = 1100,
                                    int heightPerPanel = 520);
