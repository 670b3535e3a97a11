// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
#include "delay_plugin.h"

#include <algorithm>

#include "displays.h"
#include "text.h"

namespace {

enum Param { kDelay, kParamCount };
using DelayProgram = FactoryProgramOf<kParamCount>;

const ParameterInfo kParameters[] = {
    // name, label, host value -> unit, display of the unit
    {"Delay", "samples", mapping<DelayPlugin::delayFrames>, displayWholePart},  // whole frames, 0..127
};

const ProgramValues<kParamCount> kInit = {0.0f};

const DelayProgram kPrograms[] = {
    {"Init", kInit}, {"Init", kInit}, {"Init", kInit}, {"Init", kInit}, {"Init", kInit},
    {"Init", kInit}, {"Init", kInit}, {"Init", kInit}, {"Init", kInit}, {"Init", kInit},
};

const EffectInfo kInfo = describeEffect("Pindrel", 0x53646d39, 0, kParameters, kPrograms, MidiInput::Events);

}  // namespace

DelayPlugin::DelayPlugin(audioMasterCallback host) : EffectPlugin(host, kInfo) { start(); }

int32_t DelayPlugin::delayFrames(float value) {
    return std::clamp(truncToInt32(static_cast<double>(value) * 127.0), int32_t{0}, FrameDelayLine::kMaxDelay);
}

float DelayPlugin::controllerValue(int value) { return static_cast<float>((value & 0x7F) * kControllerScale); }

void DelayPlugin::resume() { hostWantMidi(1); }

int32_t DelayPlugin::processEvents(VstEvents* events) {
    // Stored like a host change; the line follows at the next block start.
    forEachControlChange(events, [this](int controller, int value) {
        if (controller == kDelayController) setParameter(kDelay, controllerValue(value));
    });
    return 1;
}

void DelayPlugin::applyParameter(int32_t index, float) {
    if (index == kDelay) line.setDelay(static_cast<int32_t>(blockUnit(kDelay, rate())));
}

void DelayPlugin::resetEngines() { line.reset(); }

void DelayPlugin::renderRun(const float* inL, const float* inR, float* outL, float* outR, int32_t frames) {
    // The run's inputs are copied into the line before its outputs are
    // written, so the host may pass the same buffers for both.
    line.processRun(inL, inR, outL, outR, frames);
}
