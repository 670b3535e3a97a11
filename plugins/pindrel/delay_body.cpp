// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
#include "delay_body.h"

#include <algorithm>

#include "displays.h"
#include "text.h"

namespace {

enum Param { kDelay, kParamCount };
using DelayProgram = FactoryProgramOf<kParamCount>;

const ParameterInfo kParameters[] = {
    // name, label, host value -> unit, display of the unit, port (and MIDI controller)
    {"Delay",
     "samples",
     mapping<DelayBody::delayFrames>,
     displayWholePart,
     wholeNumber("delay", PortUnit::Frame),  // whole frames, 0..127
     {DelayBody::kDelayController, DelayBody::controllerValue}},
};

const ProgramValues<kParamCount> kInit = {0.0f};

const DelayProgram kPrograms[] = {
    {"Init", kInit}, {"Init", kInit}, {"Init", kInit}, {"Init", kInit}, {"Init", kInit},
    {"Init", kInit}, {"Init", kInit}, {"Init", kInit}, {"Init", kInit}, {"Init", kInit},
};

const EffectInfo kInfo =
    describeEffect("Pindrel", {"pindrel", 0x53646d39, EffectCategory::Delay}, 0, kParameters, kPrograms);

}  // namespace

DelayBody::DelayBody() : EffectBody(kInfo) {}

int32_t DelayBody::delayFrames(float value) {
    return std::clamp(truncToInt32(static_cast<double>(value) * 127.0), int32_t{0}, FrameDelayLine::kMaxDelay);
}

float DelayBody::controllerValue(int value) { return static_cast<float>((value & 0x7F) * kControllerScale); }

void DelayBody::applyParameter(int32_t index, float) {
    if (index == kDelay) line.setDelay(static_cast<int32_t>(blockUnit(kDelay, rate())));
}

void DelayBody::resetEngines() { line.reset(); }

void DelayBody::renderRun(const float* inL, const float* inR, float* outL, float* outR, int32_t frames) {
    // The run's inputs are copied into the line before its outputs are
    // written, so the host may pass the same buffers for both.
    line.processRun(inL, inR, outL, outR, frames);
}
