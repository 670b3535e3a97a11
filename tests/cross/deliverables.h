// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// What each deliverable must report to a host, written out from the
// plug-ins' descriptions (not read from their code): identity, parameter
// names and labels, factory programs, a few value texts, the MIDI
// controllers it follows and one setting whose output is known from the
// formulas. Each plug-in keeps its rows in its own test folder
// (tests/<name>/<name>_cross_rows.cpp, named by add_cross_rows), where a
// DeliverableRegistration adds them; the cross-build tests check every built
// form of every plug-in against them, and fail for a built plug-in without.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "plugin_instance.h"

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

// Both output channels, in double precision.
struct ExpectedOutput {
    std::vector<double> left;
    std::vector<double> right;
};

// A setting and the output the formulas give for it.
struct SignalCheck {
    std::function<void(PluginInstance&)> setUp;
    std::function<ExpectedOutput(const std::vector<float>& left, const std::vector<float>& right)> reference;
    double tolerance = 0.0;  // absolute, for inputs within +-0.5
};

struct ExpectedDeliverable {
    std::string product;  // file name of the library
    std::string effectName;
    int32_t uniqueId = 0;
    int32_t initialDelay = 0;
    std::vector<const char*> paramNames;
    std::vector<const char*> paramLabels;  // nullptr: the label text is left untouched
    std::vector<ExpectedProgram> programs;
    std::vector<DisplayCase> displays;
    std::vector<ControllerCase> controllers;  // none: it takes no MIDI
    SignalCheck signal;
};

// A namespace-scope object of this type registers a plug-in's rows. Fill
// the rows by name, in a lambda:
//   const DeliverableRegistration rows([] { ExpectedDeliverable d; d.product = ...; return d; }());
struct DeliverableRegistration {
    explicit DeliverableRegistration(ExpectedDeliverable deliverable);
};

// Every registration, in the order they came.
const std::vector<ExpectedDeliverable>& registeredDeliverables();

// The entry for `product`, or null when no rows were registered for it.
const ExpectedDeliverable* findDeliverable(const std::string& product);

// Helpers for writing rows.
// `count` programs of the same name and values.
std::vector<ExpectedProgram> sameProgram(int count, const char* name, const std::vector<float>& values);
// `programs` with the second one replaced.
std::vector<ExpectedProgram> withSecond(std::vector<ExpectedProgram> programs, ExpectedProgram second);
// Out[i] = gain x in[i - frames], both channels.
ExpectedOutput scaledAndDelayed(const std::vector<float>& left, const std::vector<float>& right, double gain,
                                size_t frames);

// Each controller a built plug-in's body declares in its rows: the
// product, the controller, the parameter's index and name.
struct DeclaredController {
    std::string product;
    int controller;
    int32_t index;
    std::string paramName;
};
std::vector<DeclaredController> declaredControllers();

// The plug-ins this build made, in build order.
std::vector<std::string> builtPlugins();
