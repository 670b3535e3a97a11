// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// Interim: the core's edition services (start-up, factory programs,
// parameter texts, control changes, state layout) under the names the core
// gives them, for as long as the core does not have them yet. Goes when the
// core's own arrive.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "effect_body.h"

constexpr int32_t kMaxParameters = 32;

bool startEdition(EffectBody& body, float sampleRate);

const char* factoryProgramName(const EffectInfo& info, int32_t program);
const float* factoryProgramValues(const EffectInfo& info, int32_t program);
void applyFactoryProgram(EffectBody& body, int32_t program);

bool displayTextOf(const ParameterInfo& row, float value, float sampleRate, char* text);
const char* labelOf(const ParameterInfo& row);
bool valueOfText(const ParameterInfo& row, const char* text, float sampleRate, float* value);

struct ControlChange {
    int channel;
    int controller;
    int value;
};
struct ParameterChange {
    int32_t index;
    float value;
};
bool parameterChangeOf(const EffectBody& body, const ControlChange& change, ParameterChange* parameter);

struct SavedState {
    float values[kMaxParameters];
    int32_t program;
};
std::vector<uint8_t> stateBytes(const EffectBody& body, int32_t program);
bool readState(const EffectInfo& info, const uint8_t* bytes, size_t size, SavedState* state);
void applyState(EffectBody& body, const SavedState& state);
