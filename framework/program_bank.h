// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// The bank of program records every plug-in owns: per program, the parameter
// values (0..1, as the host sent them) and a 24-byte NUL-terminated name.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "vst_abi.h"

// The values of one factory program, one per parameter in parameter order:
// a program with a value missing or one too many does not compile.
template <size_t NumParams>
struct ProgramValues {
    template <class... Values>
    constexpr ProgramValues(Values... v) : values{v...} {
        static_assert(sizeof...(Values) == NumParams, "a factory program holds one value per parameter");
    }
    float values[NumParams];
};

// A factory program of a plug-in with NumParams parameters.
template <size_t NumParams>
struct FactoryProgramOf {
    const char* name;
    const ProgramValues<NumParams>& values;
};

// A plug-in's table of factory programs, whatever its parameter count.
struct FactoryPrograms {
    const void* table;
    const char* (*nameOf)(const void* table, int32_t program);
    const float* (*valuesOf)(const void* table, int32_t program);

    template <size_t NumParams>
    static FactoryPrograms of(const FactoryProgramOf<NumParams>* programs) {
        using Program = FactoryProgramOf<NumParams>;
        return {programs, [](const void* table, int32_t p) { return static_cast<const Program*>(table)[p].name; },
                [](const void* table, int32_t p) {
                    return static_cast<const float*>(static_cast<const Program*>(table)[p].values.values);
                }};
    }
};

class ProgramBank {
public:
    // Throws std::bad_alloc when the memory cannot be had (main then returns null).
    ProgramBank(int32_t numPrograms, int32_t numParams, const FactoryPrograms& factory);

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
