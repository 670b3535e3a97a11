// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// Example's rows for the cross-form tests.
#include "deliverables.h"

namespace {

const DeliverableRegistration rows([] {
    ExpectedDeliverable d;
    d.product = "Example";
    d.effectName = "Example";
    d.uniqueId = 0x45786d70;
    d.initialDelay = 0;
    d.paramNames = {"Gain", "Swap"};
    d.paramLabels = {"%", ""};
    d.programs = {{"Init", {0.5f, 0.0f}}, {"Swapped", {0.5f, 1.0f}}};
    d.displays = {{0, 0.0f, "0"}, {0, 0.5f, "100"}, {0, 1.0f, "200"}, {1, 0.49f, "PASS"}, {1, 0.5f, "ACT"}};
    d.controllers = {{20, 127, 0, 1.0f}, {20, 64, 0, 64.0f / 127.0f}};
    // Gain 0.25 (x 0.5), sides swapped.
    d.signal.setUp = [](PluginInstance& p) {
        p.setParameter(0, 0.25f);
        p.setParameter(1, 1.0f);
    };
    d.signal.reference = [](const std::vector<float>& l, const std::vector<float>& r) {
        return scaledAndDelayed(r, l, 0.5, 0);
    };
    d.signal.tolerance = 0.0;
    return d;
}());

}  // namespace
