// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// Tarvel's rows for the cross-form tests.
#include "deliverables.h"

namespace {

// Controller values arrive as 7-bit numbers scaled by this 32-bit factor.
constexpr float kControllerStep = 0.007874015718698502f;

const DeliverableRegistration rows([] {
    ExpectedDeliverable d;
    d.product = "Tarvel";
    d.effectName = "Tarvel";
    d.uniqueId = 0x64776154;
    d.initialDelay = 0;
    d.paramNames = {"FilterType", "FilterGain", "Resonance", "CutoffFreq", "Mix", "Input", "Output"};
    d.paramLabels = {nullptr, "dB", "%", "Hz", "%", "%", "%"};
    d.programs = sameProgram(5, "Init", {0.0f, 0.5f, 0.06f, 1.0f, 1.0f, 1.0f, 0.5f});
    d.displays = {{0, 0.0f, "Lo-Pass"}, {0, 0.125f, "Hi-Pass"}, {0, 0.999f, "Hi-Shelf"}, {0, 1.0f, "Hi-Shelf"},
                  {1, 0.0f, "-15.00"},  {1, 0.5f, "0.00"},      {1, 1.0f, "15.00"},      {2, 0.06f, "5"},
                  {3, 0.0f, "20"},      {3, 1.0f, "22000"},     {6, 0.5f, "100"},        {6, 1.0f, "200"}};
    // Cutoff 20 + (1000 k - 20) v sin^2(v pi/2) Hz, k the whole kilohertz in
    // half the rate the instance runs at: 768 at 2 MHz (run at 1536000 Hz),
    // 0 at 500 Hz (run at 1000 Hz), 24 at 48000 Hz.
    d.rateDisplays = {{2.0e6f, 3, 1.0f, "768000"}, {2.0e6f, 3, 0.75f, "491653"}, {1536000.0f, 3, 1.0f, "768000"},
                      {500.0f, 3, 1.0f, "0"},      {500.0f, 3, 0.75f, "7"},      {48000.0f, 3, 1.0f, "24000"}};
    d.controllers = {{74, 127, 3, 1.0f}, {71, 0, 2, 0.0f}, {71, 64, 2, 64 * kControllerStep}};
    // Mix 0: the input times Input times 2 x Output, whatever the filter does.
    d.signal.setUp = [](PluginInstance& p) {
        p.setParameter(0, 0.3f);  // some other response than the factory one
        p.setParameter(4, 0.0f);
        p.setParameter(5, 0.7f);
        p.setParameter(6, 0.3f);
    };
    d.signal.reference = [](const std::vector<float>& l, const std::vector<float>& r) {
        return scaledAndDelayed(l, r, 0.7 * 2.0 * 0.3, 0);
    };
    d.signal.tolerance = 1e-6;
    return d;
}());

}  // namespace
