// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
#include <lilv/lilv.h>
#include <lv2/atom/atom.h>
#include <lv2/core/lv2.h>
#include <lv2/midi/midi.h>
#include <lv2/urid/urid.h>

#include <cctype>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "bench_edition.h"
#include "bench_signal.h"

namespace {

std::string lowerCase(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The URIDs a host maps for the plug-in: each URI its index in the list, from 1.
class UridMap {
public:
    const LV2_Feature* feature() const { return &mapFeature; }
    LV2_URID map(const char* uri) {
        for (size_t i = 0; i < uris.size(); ++i)
            if (uris[i] == uri) return static_cast<LV2_URID>(i + 1);
        uris.emplace_back(uri);
        return static_cast<LV2_URID>(uris.size());
    }

private:
    std::vector<std::string> uris;
    LV2_URID_Map mapData{
        this, [](LV2_URID_Map_Handle self, const char* uri) { return static_cast<UridMap*>(self)->map(uri); }};
    LV2_Feature mapFeature{LV2_URID__map, &mapData};
};

// An atom sequence of at most one MIDI message, as a host gives the MIDI port.
struct MidiSequence {
    LV2_Atom_Sequence sequence;
    LV2_Atom_Event event;
    uint8_t message[8];  // 3 bytes, padded to 64 bits

    // Empty, in frames.
    explicit MidiSequence(LV2_URID sequenceType) {
        std::memset(this, 0, sizeof(*this));
        sequence.atom = {sizeof(LV2_Atom_Sequence_Body), sequenceType};
    }
    // A control change at `frame`.
    void setControlChange(int64_t frame, LV2_URID midiEvent, int controller, uint8_t value) {
        sequence.atom.size = sizeof(LV2_Atom_Sequence_Body) + sizeof(LV2_Atom_Event) + 8;
        event.time.frames = frame;
        event.body = {3, midiEvent};
        message[0] = 0xB0;
        message[1] = static_cast<uint8_t>(controller);
        message[2] = value;
    }
};

// Every control input at its default, every control output into a scratch
// value, the (optional) MIDI input unconnected but in runWithChange; the
// audio ports are connected before each run.
class Lv2Edition : public BenchEdition {
public:
    explicit Lv2Edition(const std::string& product)
        : world(lilv_world_new()),
          change(benchChangeOf(product)),
          still(urids.map(LV2_ATOM__Sequence)),
          changed(urids.map(LV2_ATOM__Sequence)),
          midiEvent(urids.map(LV2_MIDI__MidiEvent)) {
        const std::string bundle = std::string(SUITE_LV2_DIR) + "/" + product + ".lv2/";
        LilvNode* bundleNode = lilv_new_file_uri(world, nullptr, bundle.c_str());
        lilv_world_load_bundle(world, bundleNode);
        lilv_node_free(bundleNode);
        LilvNode* uri = lilv_new_uri(world, ("urn:fernwick-audio:suite:" + lowerCase(product)).c_str());
        const LilvPlugin* plugin = lilv_plugins_get_by_uri(lilv_world_get_all_plugins(world), uri);
        lilv_node_free(uri);
        if (plugin == nullptr) throw std::runtime_error(product + ": no LV2 edition found");
        const LV2_Feature* features[] = {urids.feature(), nullptr};
        fx = lilv_plugin_instantiate(plugin, kBenchRate, features);
        if (fx == nullptr) throw std::runtime_error(product + ": the LV2 edition did not instantiate");
        const uint32_t ports = lilv_plugin_get_num_ports(plugin);
        values.resize(ports);
        lilv_plugin_get_port_ranges_float(plugin, nullptr, nullptr, values.data());
        LilvNode* control = lilv_new_uri(world, LV2_CORE__ControlPort);
        LilvNode* input = lilv_new_uri(world, LV2_CORE__InputPort);
        LilvNode* audio = lilv_new_uri(world, LV2_CORE__AudioPort);
        LilvNode* atom = lilv_new_uri(world, LV2_ATOM__AtomPort);
        for (uint32_t i = 0; i < ports; ++i) {
            const LilvPort* port = lilv_plugin_get_port_by_index(plugin, i);
            if (lilv_port_is_a(plugin, port, control)) {
                lilv_instance_connect_port(fx, i, &values[i]);
            } else if (lilv_port_is_a(plugin, port, audio)) {
                (lilv_port_is_a(plugin, port, input) ? audioIns : audioOuts).push_back(i);
            } else if (lilv_port_is_a(plugin, port, atom) && lilv_port_is_a(plugin, port, input)) {
                midiPort = static_cast<int64_t>(i);
            }
        }
        lilv_node_free(control);
        lilv_node_free(input);
        lilv_node_free(audio);
        lilv_node_free(atom);
        if (audioIns.size() != 2 || audioOuts.size() != 2) throw std::runtime_error(product + ": not stereo");
        lilv_instance_activate(fx);
    }
    ~Lv2Edition() override {
        lilv_instance_deactivate(fx);
        lilv_instance_free(fx);
        lilv_world_free(world);
    }

    void run(const float* inL, const float* inR, float* outL, float* outR, int32_t frames) override {
        if (midiPort >= 0) connect(4, static_cast<uint32_t>(midiPort), nullptr);
        runConnected(inL, inR, outL, outR, frames);
    }

    bool runWithChange(const float* inL, const float* inR, float* outL, float* outR, int32_t frames,
                       int32_t at) override {
        if (midiPort < 0 || change.controller < 0) return false;
        if (at >= 0) changed.setControlChange(at, midiEvent, change.controller, kBenchChangeController);
        connect(4, static_cast<uint32_t>(midiPort), at >= 0 ? &changed : &still);
        runConnected(inL, inR, outL, outR, frames);
        return true;
    }
    // The descriptor's run, whatever its name: every call the measured
    // code makes into the plug-in is the run or a port connection.
    const char* entryPattern() const override { return "*run(void*, unsigned int)"; }

private:
    void runConnected(const float* inL, const float* inR, float* outL, float* outR, int32_t frames) {
        // Connected again only where a buffer moved, as a host does.
        connect(0, audioIns[0], const_cast<float*>(inL));
        connect(1, audioIns[1], const_cast<float*>(inR));
        connect(2, audioOuts[0], outL);
        connect(3, audioOuts[1], outR);
        lilv_instance_run(fx, static_cast<uint32_t>(frames));
    }

    void connect(int slot, uint32_t port, void* buffer) {
        if (connected[slot] == buffer) return;
        lilv_instance_connect_port(fx, port, buffer);
        connected[slot] = buffer;
    }

    LilvWorld* world;
    UridMap urids;
    const BenchChange change;
    MidiSequence still;    // the MIDI port's sequence between changes: empty
    MidiSequence changed;  // with runWithChange's control change
    const LV2_URID midiEvent;
    int64_t midiPort = -1;
    void* connected[5] = {nullptr, nullptr, nullptr, nullptr, nullptr};
    LilvInstance* fx = nullptr;
    std::vector<float> values;
    std::vector<uint32_t> audioIns;
    std::vector<uint32_t> audioOuts;
};

}  // namespace

std::unique_ptr<BenchEdition> openLv2Edition(const std::string& product) {
    return std::make_unique<Lv2Edition>(product);
}
