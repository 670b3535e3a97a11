// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// Instance creation behind the exported entry point. Each deliverable defines
// createPluginInstance with one line naming its plug-in class:
//     AEffect* createPluginInstance(audioMasterCallback host) { return createInstance<MyPlugin>(host); }
#pragma once

#include <new>

#include "plugin_core.h"

AEffect* createPluginInstance(audioMasterCallback host);

template <class Plugin>
AEffect* createInstance(audioMasterCallback host) {
    if (host == nullptr) return nullptr;
    if (host(nullptr, audioMasterVersion, 0, 0, nullptr, 0.0f) == 0) return nullptr;
    // The flag serves this one construction only.
    PluginCore::constructionFailed() = false;
    Plugin* plugin = nullptr;
    try {
        plugin = new Plugin(host);
    } catch (...) {  // nothing is ever thrown across the host boundary
        PluginCore::constructionFailed() = false;
        return nullptr;
    }
    if (PluginCore::constructionFailed()) {
        PluginCore::constructionFailed() = false;
        delete static_cast<PluginCore*>(plugin);
        return nullptr;
    }
    return plugin->effectRecord();
}
