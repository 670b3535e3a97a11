// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// A three-row body that records what the audio thread was asked to do, for
// the edition services' tests: which values reached applyParameter and how
// often the history was cleared.
#pragma once

#include <vector>

#include "displays.h"
#include "effect_body.h"

namespace fixture {

// No text below 0.25: the display writes nothing there.
inline void writeSometimes(double unit, char* text) {
    if (unit >= 0.25) writeDecimals<1>(unit, text);
}

inline float controllerHalf(int value) { return static_cast<float>(value) / 254.0f; }

inline const ParameterInfo kRows[] = {
    {"Level", "%", storedValue, displayPercent, share("level"), {7, controllerHalf}},
    {"Sometimes", nullptr, storedValue, UnitDisplay{writeSometimes}, share("sometimes")},
    {"Switch", "", storedValue, displayPassAct, toggle("switch", PortUnit::Stored)},
};

inline const ProgramValues<3> kFirst = {0.25f, 0.5f, 0.0f};
inline const ProgramValues<3> kSecond = {0.75f, 0.125f, 1.0f};
inline const ProgramValues<3> kFirstAgain = {0.25f, 0.5f, 0.0f};
inline const FactoryProgramOf<3> kPrograms[] = {
    {"First", kFirst}, {"Second", kSecond}, {"First", kFirstAgain}, {"First", kSecond}, {"Second", kSecond}};

inline const EffectInfo kInfo =
    describeEffect("Fixture", {"fixture", 0x46697874, EffectCategory::Filter}, 0, kRows, kPrograms);

class RecordingBody : public EffectBody {
public:
    RecordingBody() : EffectBody(kInfo) {}

    bool enginesBuilt = true;
    int resets = 0;
    std::vector<std::pair<int32_t, float>> applied;

    bool hasEngines() override { return enginesBuilt; }

protected:
    void applyParameter(int32_t index, float value) override { applied.emplace_back(index, value); }
    void resetEngines() override { ++resets; }
    void renderRun(const float*, const float*, float* outL, float* outR, int32_t frames) override {
        for (int32_t i = 0; i < frames; ++i) outL[i] = outR[i] = 0.0f;
    }
};

}  // namespace fixture
