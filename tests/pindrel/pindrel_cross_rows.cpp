// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// Pindrel's rows for the cross-form tests.
#include "deliverables.h"

namespace {

// Controller values arrive as 7-bit numbers scaled by this 32-bit factor.
constexpr float kControllerStep = 0.007874016f;

const DeliverableRegistration rows([] {
    ExpectedDeliverable d;
    d.product = "Pindrel";
    d.effectName = "Pindrel";
    d.uniqueId = 0x53646d39;
    d.initialDelay = 0;
    d.paramNames = {"Delay"};
    d.paramLabels = {"samples"};
    d.programs = sameProgram(10, "Init", {0.0f});
    d.displays = {{0, 0.0f, "0"}, {0, 0.25f, "31"}, {0, 0.5f, "63"}, {0, 1.0f, "127"}};
    d.controllers = {{94, 64, 0, 64 * kControllerStep}, {94, 127, 0, 127 * kControllerStep}};
    // Delay 0.5: trunc(0.5 x 127) = 63 frames, samples moved unchanged.
    d.signal.setUp = [](PluginInstance& p) { p.setParameter(0, 0.5f); };
    d.signal.reference = [](const std::vector<float>& l, const std::vector<float>& r) {
        return scaledAndDelayed(l, r, 1.0, 63);
    };
    d.signal.tolerance = 0.0;
    return d;
}());

}  // namespace
