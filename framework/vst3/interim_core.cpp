// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
#include "interim_core.h"

#include <charconv>
#include <cstring>

#include "float_bits.h"
#include "parameter_ports.h"
#include "text.h"

bool startEdition(EffectBody& body, float sampleRate) {
    if (!body.setRate(sampleRate)) return false;
    applyFactoryProgram(body, 0);
    body.requestReset();
    return body.hasEngines();
}

const char* factoryProgramName(const EffectInfo& info, int32_t program) {
    return program >= 0 && program < info.numPrograms ? info.programs.nameOf(info.programs.table, program) : nullptr;
}

const float* factoryProgramValues(const EffectInfo& info, int32_t program) {
    return program >= 0 && program < info.numPrograms ? info.programs.valuesOf(info.programs.table, program) : nullptr;
}

void applyFactoryProgram(EffectBody& body, int32_t program) {
    const float* values = factoryProgramValues(body.description(), program);
    if (values == nullptr) return;
    for (int32_t i = 0; i < body.parameterCount; ++i) body.setValue(i, values[i]);
}

bool displayTextOf(const ParameterInfo& row, float value, float sampleRate, char* text) {
    char buffer[kDisplayTextSize] = {'\x7f'};
    row.display(row.toUnit(value, sampleRate), buffer);
    if (buffer[0] == '\x7f') return false;
    copyText(text, buffer, kDisplayTextSize);
    return true;
}

const char* labelOf(const ParameterInfo& row) { return row.label != nullptr ? row.label : ""; }

bool valueOfText(const ParameterInfo& row, const char* text, float sampleRate, float* value) {
    double number = 0.0;
    const char* end = text + std::strlen(text);
    const auto read = std::from_chars(text, end, number);
    if (read.ec != std::errc()) return false;
    *value = valueOfPort(row, static_cast<float>(number), sampleRate);
    return true;
}

bool parameterChangeOf(const EffectBody& body, const ControlChange& change, ParameterChange* parameter) {
    const int32_t index = body.parameterOfController(change.controller);
    if (index < 0) return false;
    *parameter = {index, body.row(index).midi.valueOf(change.value)};
    return true;
}

std::vector<uint8_t> stateBytes(const EffectBody& body, int32_t program) {
    std::vector<uint8_t> out = {'F', 'w', 'S', 't'};
    auto put = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    put(static_cast<uint32_t>(body.description().uniqueId));
    put(static_cast<uint32_t>(program));
    put(static_cast<uint32_t>(body.parameterCount));
    for (int32_t i = 0; i < body.parameterCount; ++i) put(floatBits(body.value(i)));
    return out;
}

bool readState(const EffectInfo& info, const uint8_t* bytes, size_t size, SavedState* state) {
    const size_t expected = 16 + 4 * static_cast<size_t>(info.numParameters);
    if (bytes == nullptr || size != expected || std::memcmp(bytes, "FwSt", 4) != 0) return false;
    auto get = [&](size_t at) {
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i) v |= uint32_t{bytes[at + static_cast<size_t>(i)]} << (8 * i);
        return v;
    };
    if (get(4) != static_cast<uint32_t>(info.uniqueId)) return false;
    const auto program = static_cast<int32_t>(get(8));
    if (program < 0 || program >= info.numPrograms || get(12) != static_cast<uint32_t>(info.numParameters))
        return false;
    SavedState read{};
    read.program = program;
    for (int32_t i = 0; i < info.numParameters; ++i)
        read.values[i] = floatFromBits(get(16 + 4 * static_cast<size_t>(i)));
    *state = read;
    return true;
}

void applyState(EffectBody& body, const SavedState& state) {
    for (int32_t i = 0; i < body.parameterCount; ++i) body.setValue(i, state.values[i]);
}
