// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
#include "vst3_parameters.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "parameter_ports.h"
#include "parameter_text.h"

namespace {

// Steps for a row with labelled values, where step k sent as k/steps shows
// the k-th of its distinct texts (values shown alike, such as two settings
// both shown "Square", are one step); 0 otherwise.
int32_t stepsOf(const ParameterInfo& row) {
    if (row.port.steps == PortSteps::Continuous) return 0;
    std::vector<ScalePoint> points(4097);
    const int32_t count = portScalePoints(row, points.data(), static_cast<int32_t>(points.size()));
    std::vector<std::string> texts;
    for (int32_t i = 0; i < count; ++i) {
        const std::string text = points[static_cast<size_t>(i)].label;
        if (texts.empty() || texts.back() != text) texts.push_back(text);
    }
    if (texts.size() < 2) return 0;
    const auto steps = static_cast<int32_t>(texts.size()) - 1;
    for (int32_t k = 0; k <= steps; ++k) {
        char text[kDisplayTextSize] = "";
        const auto stored = static_cast<float>(static_cast<double>(k) / steps);
        if (!displayTextOf(row, stored, kPortRangeRate, text) || texts[static_cast<size_t>(k)] != text) return 0;
    }
    return steps;
}

}  // namespace

Vst3Parameters::Vst3Parameters(const EffectBody& body) {
    const EffectInfo& info = body.description();
    for (int32_t i = 0; i < body.parameterCount; ++i) {
        const ParameterInfo& row = body.row(i);
        const int32_t steps = stepsOf(row);
        const bool rising = portValueOf(row, 1.0f, kPortRangeRate) > portValueOf(row, 0.0f, kPortRangeRate);
        list.push_back({Kind::Row, static_cast<uint32_t>(i), i, steps, steps == 0 && rising});
    }
    list.push_back({Kind::Bypass, kBypassId, 0, 1, false});
    if (info.numPrograms > 1) list.push_back({Kind::Program, kProgramId, 0, info.numPrograms - 1, false});
    for (int number = 0; number < 128; ++number) {
        if (body.parameterOfController(number) >= 0) {
            list.push_back({Kind::Controller, kControllerBaseId + static_cast<uint32_t>(number), number, 127, false});
        }
    }
}

const Vst3Parameters::Parameter* Vst3Parameters::at(int32_t position) const {
    return position >= 0 && position < count() ? &list[static_cast<size_t>(position)] : nullptr;
}

const Vst3Parameters::Parameter* Vst3Parameters::findOther(uint32_t id) const {
    for (const Parameter& p : list) {
        if (p.id == id) return &p;
    }
    return nullptr;
}

const Vst3Parameters::Parameter* Vst3Parameters::controller(int number) const {
    return number >= 0 && number < 128 ? find(kControllerBaseId + static_cast<uint32_t>(number)) : nullptr;
}
