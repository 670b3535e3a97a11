// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// What the battery needs to know about each plug-in beyond its descriptor,
// and the helpers its tests share: the plug-ins of the build, the host
// situations they are driven through, and checks of the outputs.
#pragma once

#include <cstdint>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "plugin_instance.h"

struct PluginFacts {
    std::string product;
    // Label written for a parameter index outside the table (nullptr: none).
    const char* labelOutsideTable = nullptr;
    // Largest |output| for inputs in -1..1 and parameters in 0..1 (0: the
    // gains do not bound it, only finiteness is checked).
    double outputBound = 0.0;
};

// A namespace-scope object of this type, in the plug-in's own test folder
// (tests/<name>/<name>_battery_facts.cpp, named by add_battery_facts),
// registers its facts. Plug-ins without write no label outside their table
// and have no gain bound checked.
struct PluginFactsRegistration {
    explicit PluginFactsRegistration(PluginFacts facts);
};

// gtest prints a parameter by its product name.
inline void PrintTo(const PluginFacts& facts, std::ostream* os) { *os << facts.product; }

// The plug-ins of this build (the list the build passes in), with their
// registered facts.
std::vector<PluginFacts> batteryPlugins();
// gtest parameter names: the product name.
std::string productName(const PluginFacts& facts);

// Multiplies the random run lengths (environment BATTERY_SCALE, default 1).
int batteryScale();

extern const float kSampleRates[10];
extern const int32_t kBlockSizes[10];
// Parameter values a host may send: the ends and middle of 0..1, just inside
// and outside them, signed zeros, a subnormal, huge and non-finite values.
extern const float kHostileParameterValues[17];

// Finite, and within the bound when there is one. Describes the first
// offending sample in `problem`.
bool outputsSane(const StereoBuffer& out, double bound, std::string& problem);
bool outputsSane(const float* left, const float* right, size_t frames, double bound, std::string& problem);

// A block of noise in -1..1 from a seed.
StereoBuffer noiseBlock(size_t frames, uint32_t seed);

// Every parameter set to a random value in 0..1.
void setAllParametersValid(PluginInstance& fx, std::mt19937& random);

// Processes `input` with processReplacing (or process onto zeroed outputs)
// in blocks of `block` frames.
StereoBuffer renderWith(PluginInstance& fx, const StereoBuffer& input, int32_t block, bool accumulating);

// Bit-for-bit equality of two renders; describes the first difference.
bool sameSamples(const StereoBuffer& a, const StereoBuffer& b, std::string& problem);
