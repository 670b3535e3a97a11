// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// What a plug-in declares about itself, in no plug-in format's terms: its
// identity, its parameter rows and its factory programs. The format
// adapters and the build's generators all read the same tables.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "factory_programs.h"
#include "plugin_key.h"

// A parameter row is the parameter's datasheet: its name, its label, the
// mapping from the stored value (meant to lie in 0..1, but any float) to the
// parameter's unit, and the display of the mapped value. The display never
// sees the stored value, so what it shows is what the mapping gives; an
// engine that takes the same unit gets it through the same row
// (EffectBody::blockUnit), so no mapping is written twice.

// The longest display text, NUL included.
constexpr int kDisplayTextSize = 24;

// The value in the parameter's unit (dB, Hz, ms, an index, or the stored
// value itself for a share of the control) at a sample rate.
using UnitMapping = double (*)(float value, float sampleRate);
// Writes the text of a value in the parameter's unit (at most
// kDisplayTextSize bytes), or nothing where the value has no text.
using UnitWriter = void (*)(double unit, char* text);
// Reads a text a host was given (or a user typed) back into the unit; false
// where it is not one. The text has no surrounding spaces.
using UnitReader = bool (*)(const char* text, double* unit);

// A row's display: its writer and how a text goes back to the unit. A
// display that shows a number proportional to the unit (the unit itself, a
// percentage of a share) says how many shown units make one unit, and its
// texts are read as such numbers; one with a reader of its own reads with
// that; any other (names of steps) is read by matching the texts it writes.
struct UnitDisplay {
    constexpr UnitDisplay(UnitWriter writer) : write(writer) {}
    constexpr UnitDisplay(UnitWriter writer, double shown) : write(writer), shownPerUnit(shown) {}
    constexpr UnitDisplay(UnitWriter writer, UnitReader reader) : write(writer), read(reader) {}
    void operator()(double unit, char* text) const { write(unit, text); }

    UnitWriter write;
    double shownPerUnit = 0.0;  // 0: not a proportional number
    UnitReader read = nullptr;
};

// The MIDI control change that moves a parameter: the controller number
// (any channel) and the stored value a controller value 0..127 sets.
struct MidiControl {
    int controller = -1;  // none
    float (*valueOf)(int controllerValue) = nullptr;
};

// How a format that draws its own controls (a slider or a menu, no
// value-to-text callback) shows a parameter: a port carrying the value in
// the row's unit, or, where the unit makes no honest slider, the stored
// value itself (PortUnit::Stored).
enum class PortUnit : uint8_t { None, Coefficient, Decibel, Hertz, Millisecond, Frame, Stored };
enum class PortSteps : uint8_t { Continuous, Integer, Toggled, Enumeration };
enum class PortScale : uint8_t { Linear, Logarithmic };

struct PortShape {
    // A C identifier, unique in the plug-in and never changed once published.
    const char* symbol;
    PortUnit unit = PortUnit::None;
    PortSteps steps = PortSteps::Continuous;
    PortScale scale = PortScale::Linear;
};

// Port shapes as the tables write them.
constexpr PortShape share(const char* symbol) { return {symbol, PortUnit::Coefficient}; }
constexpr PortShape inUnit(const char* symbol, PortUnit unit) { return {symbol, unit}; }
constexpr PortShape logScale(const char* symbol, PortUnit unit) {
    return {symbol, unit, PortSteps::Continuous, PortScale::Logarithmic};
}
constexpr PortShape wholeNumber(const char* symbol, PortUnit unit) { return {symbol, unit, PortSteps::Integer}; }
constexpr PortShape menu(const char* symbol) { return {symbol, PortUnit::None, PortSteps::Enumeration}; }
constexpr PortShape toggle(const char* symbol, PortUnit unit = PortUnit::None) {
    return {symbol, unit, PortSteps::Toggled};
}
constexpr PortShape storedPort(const char* symbol) { return {symbol, PortUnit::Stored}; }

struct ParameterInfo {
    const char* name;
    const char* label;  // nullptr: the host's label buffer is left untouched
    UnitMapping toUnit;
    UnitDisplay display;
    PortShape port;
    MidiControl midi{};
};

// A row's mapping from a function of the value, or of the value and the
// sample rate, whatever its result type (every float and 32-bit integer is
// exact in a double, so the engine gets back the very value it computes).
template <auto Mapping>
double mapping(float value, float sampleRate) {
    if constexpr (std::is_invocable_v<decltype(Mapping), float, float>) {
        return static_cast<double>(Mapping(value, sampleRate));
    } else {
        (void)sampleRate;
        return static_cast<double>(Mapping(value));
    }
}

// The stored value itself: for parameters shown as a share of the control.
inline double storedValue(float value, float) { return static_cast<double>(value); }

// The most parameters a plug-in has (pending changes are kept in one
// 32-bit mask).
constexpr int32_t kMaxParameters = 32;

struct EffectInfo {
    const char* productName;  // also the effect name
    PluginKey key;
    int32_t initialDelay;  // latency in frames
    const ParameterInfo* parameters;
    int32_t numParameters;
    FactoryPrograms programs;
    int32_t numPrograms;
};

// A plug-in's name, key, latency, parameter table and factory programs; the
// programs must have one value per row of the table (they do not compile
// otherwise), and there is at least one.
template <size_t NumParams, size_t NumPrograms>
EffectInfo describeEffect(const char* productName, const PluginKey& key, int32_t initialDelay,
                          const ParameterInfo (&parameters)[NumParams],
                          const FactoryProgramOf<NumParams> (&programs)[NumPrograms]) {
    static_assert(NumParams <= static_cast<size_t>(kMaxParameters), "pending changes are kept in one 32-bit mask");
    const auto paramCount = static_cast<int32_t>(NumParams);
    const auto programCount = static_cast<int32_t>(NumPrograms);
    return {productName, key, initialDelay, parameters, paramCount, FactoryPrograms::of(programs), programCount};
}
