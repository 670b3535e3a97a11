// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
#include "plugin_step.h"

namespace {
// Lock-free atomics, so a signal handler may read them.
std::atomic<const char*> activePlugin{nullptr};
std::atomic<const char*> activeStep{nullptr};
}  // namespace

PluginStep::PluginStep(const char* plugin, const char* step)
    : previousPlugin(activePlugin.load(std::memory_order_relaxed)),
      previousStep(activeStep.load(std::memory_order_relaxed)) {
    activePlugin.store(plugin, std::memory_order_relaxed);
    activeStep.store(step, std::memory_order_relaxed);
}

PluginStep::~PluginStep() {
    activePlugin.store(previousPlugin, std::memory_order_relaxed);
    activeStep.store(previousStep, std::memory_order_relaxed);
}

const char* PluginStep::currentPlugin() { return activePlugin.load(std::memory_order_relaxed); }
const char* PluginStep::currentStep() { return activeStep.load(std::memory_order_relaxed); }
