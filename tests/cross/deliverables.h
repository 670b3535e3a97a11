// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// What each deliverable must report to a host, written out from the
// plug-ins' descriptions (not read from their code): identity, parameter
// names and labels, factory programs, a few value texts and the MIDI
// controllers it follows. The cross-build tests check every built form of
// every plug-in against this table.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct DisplayCase {
    int32_t index;
    float value;
    const char* text;
};

struct ControllerCase {
    int controller;
    int value;
    int32_t index;   // parameter the controller moves
    float expected;  // its value afterwards
};

struct ExpectedProgram {
    const char* name;
    std::vector<float> values;
};

struct ExpectedDeliverable {
    std::string product;  // file name of the library
    std::string effectName;
    int32_t uniqueId;
    int32_t initialDelay;
    std::vector<const char*> paramNames;
    std::vector<const char*> paramLabels;  // nullptr: the label text is left untouched
    std::vector<ExpectedProgram> programs;
    std::vector<DisplayCase> displays;
    std::vector<ControllerCase> controllers;
};

// The entry for `product`, or null when the table lacks it.
const ExpectedDeliverable* findDeliverable(const std::string& product);

// The plug-ins this build made, in build order.
std::vector<std::string> builtPlugins();
