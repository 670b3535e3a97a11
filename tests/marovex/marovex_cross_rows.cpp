// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// Marovex's rows for the cross-form tests.
#include "deliverables.h"

namespace {

const DeliverableRegistration rows([] {
    const std::vector<float> init = {0.4f, 0.5f, 0.4f, 0.1f, 0.0f, 0.3f,  0.25f, 0.1f, 1.0f,
                                     0.5f, 0.4f, 0.1f, 0.0f, 0.3f, 0.25f, 0.1f,  1.0f};
    ExpectedDeliverable d;
    d.product = "Marovex";
    d.effectName = "Marhovex";
    d.uniqueId = 0x71763772;
    d.initialDelay = 25;
    d.paramNames = {"DividingFreq", "LF FilterType", "LF DelayTime", "LF Feedback",   "LF LFOType",   "LF Range",
                    "LF LFOFreq",   "LF Wet",        "LF Dry",       "HF FilterType", "HF DelayTime", "HF Feedback",
                    "HF LFOType",   "HF Range",      "HF LFOFreq",   "HF Wet",        "HF Dry"};
    d.paramLabels = {"Hz", "", "ms", "%", "", "%", "Hz", "%", "%", "", "ms", "%", "", "%", "Hz", "%", "%"};
    d.programs = withSecond(sameProgram(10, "Init", init), {"Dizoze Zirir",
                                                            {0.005f, 0.5f, 0.4f, 0.0f, 1.0f, 0.25f, 0.25f, 0.25f, 1.0f,
                                                             0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f}});
    d.displays = {{0, 0.0f, "20"},    {0, 1.0f, "22000"}, {1, 0.5f, "X2"},       {9, 1.0f, "X4"},
                  {2, 1.0f, "50.00"}, {3, 0.1f, "10"},    {4, 0.5f, "Triangle"}, {12, 0.51f, "Sine"},
                  {6, 1.0f, "10.00"}, {14, 0.0f, "0.10"}, {16, 1.0f, "100"}};
    // Crossover shown as (1000 k - 20) v + 20 Hz, k the whole kilohertz in
    // half the rate the instance runs at (768 at 2 MHz, run at 1536000 Hz;
    // 0 at 500 Hz, run at 1000 Hz).
    d.rateDisplays = {{2.0e6f, 0, 1.0f, "768000"},
                      {2.0e6f, 0, 0.5f, "384010"},
                      {500.0f, 0, 1.0f, "0"},
                      {500.0f, 0, 0.0f, "20"},
                      {96000.0f, 0, 1.0f, "48000"}};
    // Both bands dry, no voices: low + (delayed - low) is the input 25 frames late.
    d.signal.setUp = [](PluginInstance& p) {
        for (int32_t wet : {7, 15}) p.setParameter(wet, 0.0f);
        for (int32_t dry : {8, 16}) p.setParameter(dry, 1.0f);
    };
    d.signal.reference = [](const std::vector<float>& l, const std::vector<float>& r) {
        return scaledAndDelayed(l, r, 1.0, 25);
    };
    d.signal.tolerance = 1e-5;
    return d;
}());

}  // namespace
