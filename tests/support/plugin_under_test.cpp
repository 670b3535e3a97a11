// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
#include "plugin_under_test.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <mutex>

// Turns a product name into a path, the path into a library kept for later calls, and the library
// into a new instance per call, started on request. A library that cannot be loaded aborts the
// process, whereas a null instance is recorded as a test failure and handed back, so callers must
// check for it.
std::string pluginPath(const std::string& product) {
#if defined(_WIN32)
    const std::string file = "/" + product + ".dll";
#else
    const std::string file = "/" + product + ".so";
#endif
    const std::string ours = SUITE_PLUGIN_DIR + file;
    const std::string fixture = SUITE_TEST_PLUGIN_DIR + file;
    // Opening the file is the existence check; a fixture wins when both directories hold the
    // product.
    if (FILE* probe = std::fopen(fixture.c_str(), "rb")) {
        std::fclose(probe);
        return fixture;
    }
    return ours;
}

const PluginLibrary& pluginLibrary(const std::string& product) {
    static std::mutex mutex;
    static std::map<std::string, std::unique_ptr<PluginLibrary>> loaded;
    std::lock_guard<std::mutex> lock(mutex);
    // Inserts an empty slot on the first request. The lock is held through the load, so two
    // threads cannot load one product twice.
    auto& slot = loaded[product];
    if (!slot) {
        std::string error;
        slot = PluginLibrary::load(pluginPath(product), error);
        if (!slot) {
            ADD_FAILURE() << "cannot load " << product << ": " << error;
            std::abort();
        }
    }
    return *slot;
}

std::unique_ptr<PluginInstance> openPlugin(const std::string& product) {
    auto instance = PluginInstance::create(pluginLibrary(product));
    if (!instance) ADD_FAILURE() << product << ": main returned null";
    return instance;
}

std::unique_ptr<PluginInstance> startPlugin(const std::string& product, float sampleRate, int32_t blockSize) {
    auto instance = openPlugin(product);
    if (instance) instance->start(sampleRate, blockSize);
    return instance;
}
