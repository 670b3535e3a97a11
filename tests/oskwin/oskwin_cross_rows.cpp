// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// Oskwin's rows for the cross-form tests.
#include "deliverables.h"

namespace {

const DeliverableRegistration rows([] {
    ExpectedDeliverable d;
    d.product = "Oskwin";
    d.effectName = "Oskwin";
    d.uniqueId = 0x5333406a;
    d.initialDelay = 0;
    d.paramNames = {"LFO1Type",  "LFO1Phase", "LFO2Type", "LFO2Phase", "1-2 Mix",   "InitialPhase",
                    "Frequency", "Range",     "->FXType", "  Mix->",   "->Output->"};
    d.paramLabels = {nullptr, "%", nullptr, "%", "%", "%", "Hz", "%", nullptr, "%", "%"};
    d.programs = sameProgram(5, "Init", {0.0f, 0.0f, 0.0f, 0.0f, 0.5f, 0.0f, 0.25f, 1.0f, 0.0f, 1.0f, 0.5f});
    d.displays = {{0, 0.0f, "Sine"},     {0, 0.2f, "Triangle"}, {0, 0.6f, "Ramp"},     {0, 1.0f, "Square"},
                  {2, 0.4f, "Sawtooth"}, {4, 0.5f, "50"},       {8, 0.49f, "Tremolo"}, {8, 0.5f, "Panning"},
                  {10, 0.5f, "100"},     {10, 1.0f, "200"}};
    // "  Mix->" 0: the LFOs have no effect, the output is the input times 2 x "->Output->".
    d.signal.setUp = [](PluginInstance& p) {
        p.setParameter(9, 0.0f);
        p.setParameter(10, 0.35f);
    };
    d.signal.reference = [](const std::vector<float>& l, const std::vector<float>& r) {
        return scaledAndDelayed(l, r, 2.0 * 0.35, 0);
    };
    d.signal.tolerance = 1e-6;
    return d;
}());

}  // namespace
