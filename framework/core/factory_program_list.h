// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// The factory programs as every edition offers them: names and values by
// number, and the distinct ones, which a format with presets lists (a
// program that repeats an earlier one's name and values is not listed
// twice).
#pragma once

#include <cstdint>

#include "effect_body.h"
#include "effect_description.h"

bool hasFactoryProgram(const EffectInfo& info, int32_t program);
// The name and the values (one per row) of a factory program; nullptr for a
// number outside the table.
const char* factoryProgramName(const EffectInfo& info, int32_t program);
const float* factoryProgramValues(const EffectInfo& info, int32_t program);

// Whether no earlier program has the same name and the same values (bit for bit).
bool isFirstOfItsKind(const EffectInfo& info, int32_t program);
// The numbers of the distinct programs, in order, up to `capacity`; returns their count.
int32_t distinctPrograms(const EffectInfo& info, int32_t* programs, int32_t capacity);

// Any thread: stores every value of a factory program in the body (a number
// outside the table is ignored).
void applyFactoryProgram(EffectBody& body, int32_t program);
