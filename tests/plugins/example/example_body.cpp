// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
#include "example_body.h"

#include "displays.h"

namespace {

enum Param { kGain, kSwap, kParamCount };
using ExampleProgram = FactoryProgramOf<kParamCount>;

const ParameterInfo kParameters[] = {
    // name, label, host value -> unit, display of the unit, port (and MIDI controller)
    {"Gain",
     "%",
     mapping<ExampleBody::gainFor>,
     displayPercent,  // 0..2, shown as 0..200 %
     share("gain"),
     {ExampleBody::kGainController, ExampleBody::controllerValue}},
    {"Swap", "", storedValue, displayPassAct, toggle("swap")},
};

const ExampleProgram kPrograms[] = {{"Init", {0.5f, 0.0f}}, {"Swapped", {0.5f, 1.0f}}};

const EffectInfo kInfo =
    describeEffect("Example", {"example", 0x45786d70, EffectCategory::Filter}, 0, kParameters, kPrograms);

}  // namespace

ExampleBody::ExampleBody() : EffectBody(kInfo) {}

double ExampleBody::gainFor(float value) { return 2.0 * static_cast<double>(value); }

float ExampleBody::controllerValue(int value) { return static_cast<float>(value & 0x7F) / 127.0f; }

void ExampleBody::applyParameter(int32_t index, float value) {
    if (index == kGain) gain = static_cast<float>(blockUnit(kGain, rate()));
    if (index == kSwap) swap = value >= 0.5f;
}

void ExampleBody::renderRun(const float* inL, const float* inR, float* outL, float* outR, int32_t frames) {
    for (int32_t i = 0; i < frames; ++i) {
        const float l = inL[i], r = inR[i];
        outL[i] = gain * (swap ? r : l);
        outR[i] = gain * (swap ? l : r);
    }
}
