// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
#include "factory_program_list.h"

#include <cstring>

bool hasFactoryProgram(const EffectInfo& info, int32_t program) { return program >= 0 && program < info.numPrograms; }

const char* factoryProgramName(const EffectInfo& info, int32_t program) {
    return hasFactoryProgram(info, program) ? info.programs.nameOf(info.programs.table, program) : nullptr;
}

const float* factoryProgramValues(const EffectInfo& info, int32_t program) {
    return hasFactoryProgram(info, program) ? info.programs.valuesOf(info.programs.table, program) : nullptr;
}

bool isFirstOfItsKind(const EffectInfo& info, int32_t program) {
    if (!hasFactoryProgram(info, program)) return false;
    const size_t bytes = sizeof(float) * static_cast<size_t>(info.numParameters);
    for (int32_t earlier = 0; earlier < program; ++earlier) {
        if (std::strcmp(factoryProgramName(info, earlier), factoryProgramName(info, program)) == 0 &&
            std::memcmp(factoryProgramValues(info, earlier), factoryProgramValues(info, program), bytes) == 0)
            return false;
    }
    return true;
}

int32_t distinctPrograms(const EffectInfo& info, int32_t* programs, int32_t capacity) {
    int32_t count = 0;
    for (int32_t p = 0; p < info.numPrograms && count < capacity; ++p) {
        if (isFirstOfItsKind(info, p)) programs[count++] = p;
    }
    return count;
}

void applyFactoryProgram(EffectBody& body, int32_t program) {
    const float* values = factoryProgramValues(body.description(), program);
    if (values == nullptr) return;
    for (int32_t i = 0; i < body.parameterCount; ++i) body.setValue(i, values[i]);
}
