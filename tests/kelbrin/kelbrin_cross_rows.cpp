// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// Kelbrin's rows for the cross-form tests.
#include <cmath>

#include "deliverables.h"

namespace {

const DeliverableRegistration rows([] {
    ExpectedDeliverable d;
    d.product = "Kelbrin";
    d.effectName = "Kelbrin";
    d.uniqueId = 0x68453061;
    d.initialDelay = 7;
    d.paramNames = {"InputGain", "Threshold", "Ratio", "AttackTime", "ReleaseTime", "Softknee", "ARC", "OutputGain"};
    d.paramLabels = {"dB", "dB", "", "ms", "ms", "%", "", "dB"};
    d.programs = sameProgram(5, "Init", {0.5f, 0.0f, 0.5f, 0.0f, 0.0f, 0.0f, 0.0f, 0.5f});
    d.displays = {{0, 0.5f, "0.0"},       {0, 0.0f, "-30.0"},    {7, 1.0f, "30.0"},      {1, 0.0f, "-0.0"},
                  {1, 1.0f, "-60.0"},     {2, 0.0f, "0.50:1.0"}, {2, 0.49f, "0.99:1.0"}, {2, 0.5f, "1.0:1.0"},
                  {2, 0.95f, "10.0:1.0"}, {2, 0.96f, "oo:1.0"},  {3, 1.0f, "200"},       {4, 0.0f, "5"},
                  {4, 1.0f, "2000"},      {6, 0.3f, "PASS"},     {6, 0.5f, "ACT"}};
    // Factory program (ratio 1:1) with OutputGain 0.25: 10^(3 x -0.25), seven frames late.
    d.signal.setUp = [](PluginInstance& p) { p.setParameter(7, 0.25f); };
    d.signal.reference = [](const std::vector<float>& l, const std::vector<float>& r) {
        return scaledAndDelayed(l, r, std::pow(10.0, -0.75), 7);
    };
    d.signal.tolerance = 1e-5;
    return d;
}());

}  // namespace
