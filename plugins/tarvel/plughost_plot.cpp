// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// plughost's plot of Tarvel: its eight responses at one setting, each measured
// from the impulse response.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "magnitude_response.h"
#include "plot_figure.h"
#include "plot_subject.h"
#include "suite_plots.h"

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
    Panel panel{"Tarvel: eight responses, 1 kHz, resonance 20 %, gain +12 dB (impulse measured)",
                "frequency (Hz)",
                "magnitude (dB)",
                true,
                20.0,
                20000.0,
                -48.0,
                24.0,
                {}};
    int colour = 0;
    for (const DisplayChoice& response : tarvel.choices("FilterType")) {
        tarvel.set("FilterType", response.value);
        panel.curves.push_back({frequencies,
                                magnitudeAt(tarvel.impulseResponse(), PlotSubject::kSampleRate, frequencies),
                                response.text, colour++, false});
    }
    return drawFigure(figurePath(outDir, "tarvel-responses"), {panel});
}

const SuitePlotRegistration registration({"Tarvel", "responses", plotResponses});

}  // namespace
