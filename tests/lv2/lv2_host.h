// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// A small LV2 host on liblilv for the tests: loads the built bundles,
// instantiates a plug-in (with only the host features it declares), sets its control ports by symbol, sends MIDI
// control changes at given frames through its MIDI port and renders blocks
// with separate or shared (in-place) buffers.
#pragma once

#include <lilv/lilv.h>
#include <lv2/atom/atom.h>
#include <lv2/urid/urid.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class Lv2World {
public:
    Lv2World();
    ~Lv2World();
    Lv2World(const Lv2World&) = delete;
    Lv2World& operator=(const Lv2World&) = delete;

    LilvWorld* world() const { return lilvWorld; }
    const LilvPlugin* plugin(const std::string& uri) const;
    LV2_URID map(const char* uri);
    const LV2_Feature* const* features() const { return featureList; }
    // The port values a preset sets, by symbol, as lilv reads them for a host.
    std::vector<std::pair<std::string, float>> presetValues(const std::string& presetUri);

private:
    static LV2_URID mapUri(LV2_URID_Map_Handle handle, const char* uri);

    LilvWorld* lilvWorld;
    std::vector<std::string> uris;
    LV2_URID_Map uridMap;
    LV2_Feature mapFeature;
    const LV2_Feature* featureList[2];
};

class Lv2Plugin {
public:
    Lv2Plugin(Lv2World& world, const std::string& uri, double rate);
    ~Lv2Plugin();
    Lv2Plugin(const Lv2Plugin&) = delete;
    Lv2Plugin& operator=(const Lv2Plugin&) = delete;

    bool loaded() const { return instance != nullptr; }
    void setControl(const std::string& symbol, float value);
    float control(const std::string& symbol) const;
    // Connects a control input to its value again, or disconnects it (the
    // value stays, to be written and connected later).
    void connectControl(const std::string& symbol, bool connected);
    // Moves every control input's value to a place of its own, no port's
    // next to another's (as a host that keeps each port in its own record
    // does), and connects it there; by default they lie side by side in
    // port order (as a host that keeps them in one array does).
    void spreadControls();
    // Queued for the next run, in the order sent, at `frame` of that run
    // (events are given any frame, so a test can place them out of order or
    // beyond the run); channel 0..15.
    void sendControlChange(int controller, int value, int64_t frame = 0, int channel = 0);
    // Renders `frames` through one run; output == input pointers in place, a
    // null pointer leaves that audio port unconnected.
    void run(const float* inL, const float* inR, float* outL, float* outR, uint32_t frames);
    float latency() const { return latencyValue; }

private:
    Lv2World& host;
    const LilvPlugin* plugin = nullptr;
    LilvInstance* instance = nullptr;
    std::vector<const LV2_Feature*> features;
    std::vector<float> controls;
    std::vector<float> spread;  // spreadControls' places
    std::vector<float*> slots;  // where each port's value is, by port index
    std::vector<std::string> symbols;
    std::vector<uint32_t> audioIn, audioOut;
    float latencyValue = -1.0f;
    int32_t midiPort = -1;
    std::vector<uint64_t> midiBuffer;  // an atom sequence, 8-byte aligned
    struct MidiEvent {
        int64_t frame;
        uint8_t bytes[3];
    };
    std::vector<MidiEvent> pendingMidi;
};
