// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// What plughost is asking a plug-in to do right now ("processing audio",
// "calling its entry point"), so that a crash inside the plug-in can be
// reported as "plug-in X crashed while Y". A scope sets the step and restores
// the one before; the signal handler reads it.
//
// A scope also keeps what a plug-in does to the process behind our back:
// - a C++ exception leaving a step is remembered as the plug-in's (the front
//   end reports it as a plug-in fault, not ours);
// - a fork() inside a step: the child process ends the moment the plug-in
//   returns to plughost (it never writes our output), and the parent is told
//   which plug-in forked, in which step.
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

    // Whether this process is a child a plug-in forked (signal-safe).
    static bool inForkedChild();

    // Where a plug-in forked (taking it clears it), or where the first
    // exception came out of a step (texts that last to the end of the run):
    // the plug-in and step, null when none did.
    struct Where {
        const char* plugin = nullptr;
        const char* step = nullptr;
    };
    static Where takeFork();
    static Where exceptionSource();

private:
    const char* previousPlugin;
    const char* previousStep;
    int exceptionsAtStart;
};
