// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// plughost's plot of Kelbrin: its static curve (output over input level, settled)
// for several ratios and knees.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "plughost_parts.h"

namespace {

std::vector<std::string> plotStaticCurves(const std::string& outDir) {
    PlotSubject kelbrin("Kelbrin");
    kelbrin.show("InputGain", 0.0);
    kelbrin.show("OutputGain", 0.0);
    kelbrin.show("Threshold", -30.0);
    kelbrin.show("AttackTime", 0.0);
    kelbrin.show("ReleaseTime", 5.0);
    kelbrin.set("ARC", 0.0f);
    struct Setting {
        double ratio, knee;
        const char* label;
        bool dashed;
    };
    const Setting settings[] = {{1, 0, "1:1", false},
                                {2, 0, "2:1", false},
                                {4, 0, "4:1", false},
                                {10, 0, "10:1", false},
                                {INFINITY, 0, "oo:1", false},
                                {4, 50, "4:1, knee 50 %", true},
                                {4, 100, "4:1, knee 100 %", true}};
    Panel panel;
    panel.title = "Kelbrin: static curve, threshold -30 dB (steady level, settled)";
    panel.xLabel = "input level (dBFS)";
    panel.yLabel = "output level (dBFS)";
    panel.xMin = -60.0;
    panel.xMax = 0.0;
    panel.yMin = -60.0;
    panel.yMax = 0.0;
    const size_t settle = static_cast<size_t>(0.2 * PlotSubject::kSampleRate);
    int colour = 0;
    for (const Setting& setting : settings) {
        if (std::isinf(setting.ratio))
            kelbrin.set("Ratio", 1.0f);
        else
            kelbrin.show("Ratio", setting.ratio);
        kelbrin.show("Softknee", setting.knee);
        Curve curve;
        curve.label = setting.label;
        curve.colour = colour++;
        curve.dashed = setting.dashed;
        for (double level = -60.0; level <= 0.0; level += 1.0) {
            const float amplitude = static_cast<float>(std::pow(10.0, level / 20.0));
            const StereoBuffer out = kelbrin.run(StereoBuffer(settle, amplitude));
            curve.x.push_back(level);
            curve.y.push_back(20.0 * std::log10(std::max(1e-9, std::fabs(static_cast<double>(out.left.back())))));
        }
        panel.curves.push_back(curve);
    }
    return drawFigure(figurePath(outDir, "kelbrin-curves"), {panel});
}

const SuitePlotRegistration registration([] {
    SuitePlot plot;
    plot.product = "Kelbrin";
    plot.shows = "static curve";
    plot.draw = plotStaticCurves;
    return plot;
}());

}  // namespace
