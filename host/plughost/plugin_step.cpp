// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
#include "plugin_step.h"

#include <pthread.h>
#include <unistd.h>

#include <exception>

namespace {
// Lock-free atomics, so a signal handler may read them.
std::atomic<const char*> activePlugin{nullptr};
std::atomic<const char*> activeStep{nullptr};
std::atomic<bool> forkedChild{false};
std::atomic<const char*> forkPlugin{nullptr};
std::atomic<const char*> forkStep{nullptr};
// Copies: the plug-in's name is its host object's, gone once the exception
// has unwound past it.
char thrownPlugin[4096];
char thrownStep[256];
bool haveThrown = false;

void copyInto(char* to, size_t size, const char* from) {
    size_t i = 0;
    for (; from != nullptr && i + 1 < size && from[i] != '\0'; ++i) to[i] = from[i];
    to[i] = '\0';
}

// Only forks made inside a step are the plug-in's (plughost probes in a child
// of its own, outside every step).
void afterForkInParent() {
    if (activePlugin.load() == nullptr || forkPlugin.load() != nullptr) return;
    forkStep.store(activeStep.load());
    forkPlugin.store(activePlugin.load());
}
void afterForkInChild() {
    if (activePlugin.load() != nullptr) forkedChild.store(true);
}
const bool watchingForks = pthread_atfork(nullptr, afterForkInParent, afterForkInChild) == 0;
}  // namespace

PluginStep::PluginStep(const char* plugin, const char* step)
    : previousPlugin(activePlugin.load(std::memory_order_relaxed)),
      previousStep(activeStep.load(std::memory_order_relaxed)),
      exceptionsAtStart(std::uncaught_exceptions()) {
    (void)watchingForks;
    activePlugin.store(plugin, std::memory_order_relaxed);
    activeStep.store(step, std::memory_order_relaxed);
}

PluginStep::~PluginStep() {
    // A forked child back in plughost's code: it ends here, before it can
    // read our input or write our output.
    if (forkedChild.load()) _exit(0);
    if (std::uncaught_exceptions() > exceptionsAtStart && !haveThrown) {
        copyInto(thrownPlugin, sizeof thrownPlugin, activePlugin.load(std::memory_order_relaxed));
        copyInto(thrownStep, sizeof thrownStep, activeStep.load(std::memory_order_relaxed));
        haveThrown = true;
    }
    activePlugin.store(previousPlugin, std::memory_order_relaxed);
    activeStep.store(previousStep, std::memory_order_relaxed);
}

const char* PluginStep::currentPlugin() { return activePlugin.load(std::memory_order_relaxed); }
const char* PluginStep::currentStep() { return activeStep.load(std::memory_order_relaxed); }
bool PluginStep::inForkedChild() { return forkedChild.load(); }

PluginStep::Where PluginStep::takeFork() {
    Where where{forkPlugin.exchange(nullptr), forkStep.load()};
    return where;
}

PluginStep::Where PluginStep::exceptionSource() {
    if (!haveThrown) return {};
    return {thrownPlugin, thrownStep};
}
