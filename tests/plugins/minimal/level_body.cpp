// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
#include "level_body.h"

#include "displays.h"
#include "unit_interval.h"

namespace {

enum Param { kLevel, kParamCount };
using LevelProgram = FactoryProgramOf<kParamCount>;

const ParameterInfo kParameters[] = {
    // name, label, host value -> unit, display of the unit, port
    {"Level", "%", mapping<limitToUnit>, displayPercent, share("level")},
};

const LevelProgram kPrograms[] = {{"Init", {0.5f}}};

const EffectInfo kInfo =
    describeEffect("Minimal", {"minimal", 0x4d696e6d, EffectCategory::Filter}, 0, kParameters, kPrograms);

}  // namespace

LevelBody::LevelBody() : EffectBody(kInfo) {}

void LevelBody::applyParameter(int32_t index, float) {
    if (index == kLevel) level = static_cast<float>(blockUnit(kLevel, rate()));
}

void LevelBody::renderRun(const float* inL, const float* inR, float* outL, float* outR, int32_t frames) {
    for (int32_t i = 0; i < frames; ++i) {
        outL[i] = level * inL[i];
        outR[i] = level * inR[i];
    }
}
