// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// A plug-in that overrides nothing but what the framework requires, with a
// few knobs to observe what the dispatcher calls.
#pragma once

#include <vector>

#include "plugin_extended.h"

struct BareCounters {
    int constructed = 0;
    int destroyed = 0;
    int resumed = 0;
    int suspended = 0;
    int closed = 0;
    bool lastChunkIsPreset = false;
};

inline BareCounters& bareCounters() {
    static BareCounters counters;
    return counters;
}

class BarePlugin : public PluginExtended {
public:
    explicit BarePlugin(audioMasterCallback host, int32_t programs = 4, int32_t params = 3)
        : PluginExtended(host, programs, params) {
        ++bareCounters().constructed;
    }
    ~BarePlugin() override { ++bareCounters().destroyed; }
    void process(float**, float**, int32_t) override {}

    // Reach the protected members the tests look at.
    using PluginCore::blockSize;
    using PluginCore::currentProgram;
    using PluginCore::sampleRate;
};

// Answers chosen per test, so the dispatcher's own conversion is what is checked.
class ProbePlugin : public BarePlugin {
public:
    using BarePlugin::BarePlugin;
    float vu = 0.0f;
    bool keys = false;
    std::vector<int32_t> setParameterCalls;
    int32_t categoryArg = -1, indexArg = -1;
    float getVu() override { return vu; }
    bool keysRequired() override { return keys; }
    void resume() override { ++bareCounters().resumed; }
    void suspend() override { ++bareCounters().suspended; }
    void close() override { ++bareCounters().closed; }
    int32_t getChunk(void**, bool isPreset) override {
        bareCounters().lastChunkIsPreset = isPreset;
        return 7;
    }
    bool getProgramNameIndexed(int32_t category, int32_t index, char*) override {
        categoryArg = category;
        indexArg = index;
        return true;
    }
    void setParameter(int32_t index, float) override { setParameterCalls.push_back(index); }
};
