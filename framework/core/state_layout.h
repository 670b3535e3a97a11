// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// The one byte layout of a plug-in's saved state, shared by every edition
// that lets its host save one: every parameter's stored value by its symbol
// and the current program. Little-endian, whatever the machine:
//
//   "FwSt"                      4 bytes
//   layout version              u16 (kStateVersion)
//   key word length, key word   u8, that many bytes (the plug-in's key word)
//   current program             i32
//   value count                 u16
//   per value: symbol length,   u8, that many bytes,
//              stored value     u32 (the float's bits)
//
// A state is read whole before anything is applied, so truncated data,
// another plug-in's state, an unknown layout version, a program or a count
// beyond the plug-in's, a symbol given twice or bytes after the last value
// are refused with the instance as it was. A symbol the plug-in no longer
// has is skipped; a parameter the state does not hold (saved by a version
// with fewer rows) takes its value in the saved program.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "effect_body.h"

constexpr uint16_t kStateVersion = 1;

struct SavedState {
    float values[kMaxParameters];
    int32_t program;
};

// Calling thread: the state of a body whose current program is `program`.
// Throws std::bad_alloc where the memory cannot be had.
std::vector<uint8_t> stateBytes(const EffectBody& body, int32_t program);

// Reads a state for the plug-in `info` describes; false, with `state`
// untouched, where it is not one (see above). Never allocates.
bool readState(const EffectInfo& info, const uint8_t* bytes, size_t size, SavedState* state);

// Any thread: stores the values of a read state in the body.
void applyState(EffectBody& body, const SavedState& state);
