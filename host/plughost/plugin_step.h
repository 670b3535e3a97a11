// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// What plughost is asking a plug-in to do right now ("processing audio",
// "calling its entry point"), so that a crash inside the plug-in can be
// reported as "plug-in X crashed while Y". A scope sets the step and restores
// the one before; the signal handler reads it.
#pragma once

#include <atomic>

class PluginStep {
public:
    // Both texts must outlive the scope (a plug-in's path held by its host
    // object, a string literal).
    PluginStep(const char* plugin, const char* step);
    ~PluginStep();
    PluginStep(const PluginStep&) = delete;
    PluginStep& operator=(const PluginStep&) = delete;

    // The plug-in and step of the innermost scope; null outside every scope.
    // Safe to call from a signal handler.
    static const char* currentPlugin();
    static const char* currentStep();

private:
    const char* previousPlugin;
    const char* previousStep;
};
