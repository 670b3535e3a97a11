// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// A plug-in's factory programs as it declares them: a name and one value
// per parameter for each.
#pragma once

#include <cstddef>
#include <cstdint>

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
