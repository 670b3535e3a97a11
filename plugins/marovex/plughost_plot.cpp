// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// plughost's plot of Marovex: the dry low and high band at three crossovers,
// each measured from the impulse response.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "magnitude_response.h"
#include "plot_figure.h"
#include "plot_subject.h"
#include "suite_plots.h"

namespace {

std::vector<std::string> plotBands(const std::string& outDir) {
    PlotSubject marovex("Marovex");
    const std::vector<double> frequencies = logFrequencies(20.0, 20000.0, 400);
    Panel panel{"Marovex: low (solid) and high (dashed) band at three crossovers",
                "frequency (Hz)",
                "magnitude (dB)",
                true,
                20.0,
                20000.0,
                -60.0,
                6.0,
                {}};
    marovex.show("LF Wet", 0.0);
    marovex.show("HF Wet", 0.0);
    int colour = 0;
    for (double crossover : {200.0, 1000.0, 5000.0}) {
        marovex.show("DividingFreq", crossover);
        for (bool low : {true, false}) {
            marovex.show("LF Dry", low ? 100.0 : 0.0);
            marovex.show("HF Dry", low ? 0.0 : 100.0);
            const std::string label = std::to_string(static_cast<int>(crossover)) + " Hz " + (low ? "low" : "high");
            panel.curves.push_back({frequencies,
                                    magnitudeAt(marovex.impulseResponse(), PlotSubject::kSampleRate, frequencies),
                                    label, colour, !low});
        }
        ++colour;
    }
    return drawFigure(figurePath(outDir, "marovex-bands"), {panel});
}

const SuitePlotRegistration registration({"Marovex", "bands", plotBands});

}  // namespace
