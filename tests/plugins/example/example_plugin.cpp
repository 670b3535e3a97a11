// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
#include "example_plugin.h"

#include "displays.h"

namespace {

enum Param { kGain, kSwap, kParamCount };
using ExampleProgram = FactoryProgramOf<kParamCount>;

const ParameterInfo kParameters[] = {
    // name, label, host value -> unit, display of the unit
    {"Gain", "%", mapping<ExamplePlugin::gainFor>, displayPercent},  // 0..2, shown as 0..200 %
    {"Swap", "", storedValue, displayPassAct},
};

const ExampleProgram kPrograms[] = {{"Init", {0.5f, 0.0f}}, {"Swapped", {0.5f, 1.0f}}};

const EffectInfo kInfo = describeEffect("Example", 0x45786d70, 0, kParameters, kPrograms, MidiInput::Events);

}  // namespace

ExamplePlugin::ExamplePlugin(audioMasterCallback host) : EffectPlugin(host, kInfo) { start(); }

double ExamplePlugin::gainFor(float value) { return 2.0 * static_cast<double>(value); }

void ExamplePlugin::resume() { hostWantMidi(1); }

int32_t ExamplePlugin::processEvents(VstEvents* events) {
    forEachControlChange(events, [this](int controller, int value) {
        if (controller == kGainController) setParameter(kGain, static_cast<float>(value & 0x7F) / 127.0f);
    });
    return 1;
}

void ExamplePlugin::applyParameter(int32_t index, float value) {
    if (index == kGain) gain = static_cast<float>(blockUnit(kGain, rate()));
    if (index == kSwap) swap = value >= 0.5f;
}

void ExamplePlugin::renderRun(const float* inL, const float* inR, float* outL, float* outR, int32_t frames) {
    for (int32_t i = 0; i < frames; ++i) {
        const float l = inL[i], r = inR[i];
        outL[i] = gain * (swap ? r : l);
        outR[i] = gain * (swap ? l : r);
    }
}
