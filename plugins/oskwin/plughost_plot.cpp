// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// plughost's plot of Oskwin: its gain over time per effect type and LFO
// waveform, from a constant input.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "plughost_parts.h"

namespace {

// Feeds a constant 1.0 through the effect for each pairing of mode and waveform, giving one panel
// per mode and one colour per waveform.
std::vector<std::string> plotGains(const std::string& outDir) {
    PlotSubject oskwin("Oskwin");
    oskwin.show("Frequency", 2.0);
    oskwin.show("Range", 100.0);
    // A blend of 0 leaves LFO 1 alone, so the type and phase of LFO 2 need no setting here.
    oskwin.show("1-2 Mix", 0.0);
    oskwin.show("LFO1Phase", 0.0);
    oskwin.show("InitialPhase", 0.0);
    // Fully wet makes the dry share (1 - 1) * gain = 0, so the output is the modulation gain times
    // the input.
    oskwin.show("  Mix->", 100.0);
    oskwin.show("->Output->", 100.0);
    const std::vector<DisplayChoice> modes = oskwin.choices("->FXType");
    const std::vector<DisplayChoice> waveforms = oskwin.choices("LFO1Type");
    const size_t frames =
        static_cast<size_t>(PlotSubject::kSampleRate);  // one second of DC 1.0: the output is the gain
    // Thins the drawn points to every 20th frame; the left and right comparison below still covers
    // all frames.
    constexpr size_t kStride = 20;

    std::vector<Panel> panels;
    for (const DisplayChoice& mode : modes) {
        oskwin.set("->FXType", mode.value);
        Panel panel;
        panel.xLabel = "time (s)";
        panel.yLabel = "gain";
        panel.xMin = 0.0;
        panel.xMax = 1.0;
        // At 100 % range the gains span 0 to 1, and the 0.05 margin keeps the extremes off the
        // panel's edge.
        panel.yMin = -0.05;
        panel.yMax = 1.05;
        // Collected over all the waveforms of one mode, so it must start afresh for each panel.
        bool sidesDiffer = false;
        int colour = 0;
        for (const DisplayChoice& waveform : waveforms) {
            oskwin.set("LFO1Type", waveform.value);
            const StereoBuffer out = oskwin.run(StereoBuffer(frames, 1.0f));
            Curve left, right;
            left.label = waveform.text;
            left.colour = colour;
            right.colour = colour;
            right.dashed = true;
            for (size_t i = 0; i < frames; i += kStride) {
                left.x.push_back(i / PlotSubject::kSampleRate);
                left.y.push_back(out.left[i]);
                right.x.push_back(i / PlotSubject::kSampleRate);
                right.y.push_back(out.right[i]);
            }
            // Tremolo applies one gain to both channels, so equal inputs give equal outputs and
            // one curve is enough. Panning at full range gives 0.5 + x / 2 and 0.5 - x / 2: x =
            // 0.4 yields 0.7 and 0.3, so the right side gets its own dashed curve.
            const bool differ = out.left != out.right;
            sidesDiffer = sidesDiffer || differ;
            panel.curves.push_back(left);
            if (differ) panel.curves.push_back(right);
            ++colour;
        }
        // Set after the waveform loop, since only then is it known whether the title must explain
        // dashed curves.
        panel.title = "Oskwin: gain over time, " + mode.text + " (LFO 1 at 2 Hz, range 100 %" +
                      (sidesDiffer ? "; solid left, dashed right)" : "; both sides alike)");
        panels.push_back(panel);
    }
    return drawFigure(figurePath(outDir, "oskwin-gains"), panels);
}

// Constructed during static initialisation, registering plotGains as a function pointer.
const SuitePlotRegistration registration([] {
    SuitePlot plot;
    plot.product = "Oskwin";
    plot.shows = "gains";
    plot.draw = plotGains;
    return plot;
}());

}  // namespace
