// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// A body whose second row the LV2 data generator must refuse: a gain in dB
// that reaches -inf at the stored 0 (Lv2Tools.GeneratorStopsAtABadRow).
#include <cmath>

#include "body_factory.h"

namespace {

void noText(double, char* text) { text[0] = '\0'; }
double gainDb(float value, float) { return 20.0 * std::log10(static_cast<double>(value)); }

const ParameterInfo kRows[] = {
    {"Mix", "%", storedValue, noText, share("mix")},
    {"Gain", "dB", gainDb, noText, inUnit("gain", PortUnit::Decibel)},
};
const ProgramValues<2> kInit = {1.0f, 0.5f};
const FactoryProgramOf<2> kPrograms[] = {{"Init", kInit}};

class BadRowBody : public EffectBody {
public:
    BadRowBody() : EffectBody(describeEffect("BadRow", {"badrow", 1, EffectCategory::Filter}, 0, kRows, kPrograms)) {}
    void applyParameter(int32_t, float) override {}
    void resetEngines() override {}
    void renderRun(const float*, const float*, float*, float*, int32_t) override {}
};

}  // namespace

std::unique_ptr<EffectBody> createEffectBody() { return std::make_unique<BadRowBody>(); }
