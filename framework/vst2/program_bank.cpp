// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
#include "program_bank.h"

#include "text.h"

ProgramBank::ProgramBank(int32_t programs, int32_t params, const FactoryPrograms& factory)
    : numPrograms(programs),
      numParams(params),
      values(new std::atomic<float>[static_cast<size_t>(programs) * static_cast<size_t>(params)]),
      names(new Name[static_cast<size_t>(programs)]) {
    for (int32_t p = 0; p < numPrograms; ++p) {
        setName(p, factory.nameOf(factory.table, p));
        const float* programValues = factory.valuesOf(factory.table, p);
        for (int32_t i = 0; i < numParams; ++i) setValue(p, i, programValues[i]);
    }
}

void ProgramBank::setName(int32_t program, const char* text) { copyText(names[program].text, text, kProgramNameSize); }
