// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// Minimal's rows for the cross-form tests: one parameter, one program.
#include "deliverables.h"

namespace {

const DeliverableRegistration rows([] {
    ExpectedDeliverable d;
    d.product = "Minimal";
    d.effectName = "Minimal";
    d.uniqueId = 0x4d696e6d;
    d.initialDelay = 0;
    d.paramNames = {"Level"};
    d.paramLabels = {"%"};
    d.programs = {{"Init", {0.5f}}};
    d.displays = {{0, 0.0f, "0"}, {0, 0.5f, "50"}, {0, 1.0f, "100"}, {0, 1.5f, "100"}};
    // Level 0.25 on both channels.
    d.signal.setUp = [](PluginInstance& p) { p.setParameter(0, 0.25f); };
    d.signal.reference = [](const std::vector<float>& l, const std::vector<float>& r) {
        return scaledAndDelayed(l, r, 0.25, 0);
    };
    d.signal.tolerance = 0.0;
    return d;
}());

}  // namespace
