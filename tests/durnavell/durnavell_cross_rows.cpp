// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// DurnaVell's rows for the cross-form tests.
#include "deliverables.h"

namespace {

// Supplies the identity, texts, programs and test signal expected of DurnaVell, built by a lambda
// when this namespace-scope object is constructed. The reference works frame by frame with no
// history, which holds only because setUp selects program 0, whose "[D]" of 0.5 means no delay.
const DeliverableRegistration rows([] {
    ExpectedDeliverable d;
    d.product = "DurnaVell";
    d.effectName = "Durna Vell";
    d.uniqueId = 0x54616765;
    d.initialDelay = 0;
    d.paramNames = {"<-C->", "[D]", "M<->S", "L<->R", "Wet", "Dry", "M<->S", "L<->R", "[-]", "->"};
    d.paramLabels = {"%", "ms", "%", "%", "%", "%", "%", "%", "", "%"};
    d.programs = withSecond(sameProgram(10, "Init", {1.0f, 0.5f, 1.0f, 0.5f, 0.4f, 0.8f, 1.0f, 0.5f, 0.0f, 1.0f}),
                            {"M->S", {0.0f, 0.75f, 0.5f, 0.5f, 1.0f, 0.0f, 1.0f, 0.5f, 0.0f, 1.0f}});
    d.displays = {{1, 0.0f, "L 15.00"}, {1, 0.25f, "L 7.50"}, {1, 0.5f, "R 0.00"}, {1, 0.75f, "R 7.50"},
                  {1, 1.0f, "R 15.00"}, {8, 0.49f, "PASS"},   {8, 0.5f, "ACT"},    {4, 0.4f, "40"}};
    // Program "Init": left = 1.2 L - 0.4 R, right = 1.2 R - 0.4 L.
    d.signal.setUp = [](PluginInstance& p) { p.setProgram(0); };
    d.signal.reference = [](const std::vector<float>& l, const std::vector<float>& r) {
        ExpectedOutput e{std::vector<double>(l.size()), std::vector<double>(r.size())};
        for (size_t i = 0; i < l.size(); ++i) {
            // Wet 0.4 of L - R plus dry 0.8 of L: 0.4 L - 0.4 R + 0.8 L gives 1.2 L - 0.4 R.
            e.left[i] = 1.2 * l[i] - 0.4 * r[i];
            e.right[i] = 1.2 * r[i] - 0.4 * l[i];
        }
        return e;
    };
    d.signal.tolerance = 1e-5;
    return d;
}());

}  // namespace
