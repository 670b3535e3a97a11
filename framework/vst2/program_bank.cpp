// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
#include "program_bank.h"

#include "factory_program_list.h"
#include "text.h"

ProgramBank::ProgramBank(const EffectInfo& info)
    : numPrograms(info.numPrograms),
      numParams(info.numParameters),
      values(new std::atomic<float>[static_cast<size_t>(numPrograms) * static_cast<size_t>(numParams)]),
      names(new Name[static_cast<size_t>(numPrograms)]) {
    for (int32_t p = 0; p < numPrograms; ++p) {
        setName(p, factoryProgramName(info, p));
        const float* programValues = factoryProgramValues(info, p);
        for (int32_t i = 0; i < numParams; ++i) setValue(p, i, programValues[i]);
    }
}

void ProgramBank::setName(int32_t program, const char* text) { copyText(names[program].text, text, kProgramNameSize); }
