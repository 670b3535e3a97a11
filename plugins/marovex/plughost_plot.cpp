// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// plughost's plot of Marovex: the dry low and high band at three crossovers,
// each measured from the impulse response.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "plughost_parts.h"

namespace {

// Draws six curves, two bands at each of three crossovers. Settings stay on the one subject
// between measurements, so each pass changes only what differs.
std::vector<std::string> plotBands(const std::string& outDir) {
    PlotSubject marovex("Marovex");
    const std::vector<double> frequencies = logFrequencies(20.0, 20000.0, 400);
    Panel panel;
    panel.title = "Marovex: low (solid) and high (dashed) band at three crossovers";
    panel.xLabel = "frequency (Hz)";
    panel.yLabel = "magnitude (dB)";
    panel.logX = true;
    panel.xMin = 20.0;
    panel.xMax = 20000.0;
    panel.yMin = -60.0;
    panel.yMax = 6.0;
    // With both wet levels at zero, only the dry bands reach the impulse response.
    marovex.show("LF Wet", 0.0);
    marovex.show("HF Wet", 0.0);
    int colour = 0;
    for (double crossover : {200.0, 1000.0, 5000.0}) {
        marovex.show("DividingFreq", crossover);
        for (bool low : {true, false}) {
            // One band at full level and the other at zero isolates a single band per curve.
            marovex.show("LF Dry", low ? 100.0 : 0.0);
            marovex.show("HF Dry", low ? 0.0 : 100.0);
            Curve curve;
            curve.x = frequencies;
            // Evaluated at the same frequencies as curve.x, so the two vectors pair up by index.
            curve.y = magnitudeAt(marovex.impulseResponse(), PlotSubject::kSampleRate, frequencies);
            curve.label = std::to_string(static_cast<int>(crossover)) + " Hz " + (low ? "low" : "high");
            curve.colour = colour;
            curve.dashed = !low;
            panel.curves.push_back(curve);
        }
        // Advances per crossover, not per band: low and high share a colour and differ by dashing.
        ++colour;
    }
    return drawFigure(figurePath(outDir, "marovex-bands"), {panel});
}

// Constructed during static initialisation, which hands over plotBands as a function pointer
// without a call by name.
const SuitePlotRegistration registration([] {
    SuitePlot plot;
    plot.product = "Marovex";
    plot.shows = "bands";
    plot.draw = plotBands;
    return plot;
}());

}  // namespace
