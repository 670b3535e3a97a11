// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// plughost's plot of Tarvel: its eight responses at one setting, each measured
// from the impulse response.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "plughost_parts.h"

namespace {

std::vector<std::string> plotResponses(const std::string& outDir) {
    PlotSubject tarvel("Tarvel");
    tarvel.show("CutoffFreq", 1000.0);
    tarvel.show("Resonance", 20.0);   // Q 2
    tarvel.show("FilterGain", 12.0);  // for Peaking and the shelves
    tarvel.show("Mix", 100.0);
    tarvel.show("Input", 100.0);
    tarvel.show("Output", 100.0);
    const std::vector<double> frequencies = logFrequencies(20.0, 20000.0, 400);
    Panel panel;
    panel.title = "Tarvel: eight responses, 1 kHz, resonance 20 %, gain +12 dB (impulse measured)";
    panel.xLabel = "frequency (Hz)";
    panel.yLabel = "magnitude (dB)";
    panel.logX = true;
    panel.xMin = 20.0;
    panel.xMax = 20000.0;
    panel.yMin = -48.0;
    panel.yMax = 24.0;
    int colour = 0;
    for (const DisplayChoice& response : tarvel.choices("FilterType")) {
        tarvel.set("FilterType", response.value);
        Curve curve;
        curve.x = frequencies;
        curve.y = magnitudeAt(tarvel.impulseResponse(), PlotSubject::kSampleRate, frequencies);
        curve.label = response.text;
        curve.colour = colour++;
        panel.curves.push_back(curve);
    }
    return drawFigure(figurePath(outDir, "tarvel-responses"), {panel});
}

const SuitePlotRegistration registration([] {
    SuitePlot plot;
    plot.product = "Tarvel";
    plot.shows = "responses";
    plot.draw = plotResponses;
    return plot;
}());

}  // namespace
