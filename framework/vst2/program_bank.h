// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// The bank of program records every plug-in owns: per program, the parameter
// values (0..1, as the host sent them) and a 24-byte NUL-terminated name.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "effect_description.h"
#include "vst_abi.h"

class ProgramBank {
public:
    // The plug-in's factory programs. Throws std::bad_alloc when the memory
    // cannot be had (main then returns null).
    explicit ProgramBank(const EffectInfo& info);

    int32_t size() const { return numPrograms; }
    bool contains(int32_t program) const { return program >= 0 && program < numPrograms; }

    // Values are written by the audio thread too (MIDI controllers), hence atomics.
    float value(int32_t program, int32_t index) const {
        return values[slot(program, index)].load(std::memory_order_relaxed);
    }
    void setValue(int32_t program, int32_t index, float v) {
        values[slot(program, index)].store(v, std::memory_order_relaxed);
    }
    const char* name(int32_t program) const { return names[program].text; }
    // Cuts the text to 23 characters and terminates it.
    void setName(int32_t program, const char* text);

private:
    struct Name {
        char text[kProgramNameSize];
    };
    size_t slot(int32_t program, int32_t index) const {
        return static_cast<size_t>(program) * static_cast<size_t>(numParams) + static_cast<size_t>(index);
    }

    int32_t numPrograms;
    int32_t numParams;
    std::unique_ptr<std::atomic<float>[]> values;
    std::unique_ptr<Name[]> names;
};
