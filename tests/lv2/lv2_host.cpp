// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
#include "lv2_host.h"

#include <lv2/atom/util.h>
#include <lv2/core/lv2.h>
#include <lv2/midi/midi.h>

#include <cstring>
#include <stdexcept>

#include "editions.h"

Lv2World::Lv2World() : lilvWorld(lilv_world_new()) {
    for (const Edition& edition : editions()) {
        const std::string path = std::string(SUITE_LV2_DIR) + "/" + edition.product + ".lv2/";
        LilvNode* bundle = lilv_new_file_uri(lilvWorld, nullptr, path.c_str());
        lilv_world_load_bundle(lilvWorld, bundle);
        lilv_node_free(bundle);
    }
    uridMap.handle = this;
    uridMap.map = mapUri;
    mapFeature.URI = LV2_URID__map;
    mapFeature.data = &uridMap;
    featureList[0] = &mapFeature;
    featureList[1] = nullptr;
}

Lv2World::~Lv2World() { lilv_world_free(lilvWorld); }

const LilvPlugin* Lv2World::plugin(const std::string& uri) const {
    LilvNode* node = lilv_new_uri(lilvWorld, uri.c_str());
    const LilvPlugin* found = lilv_plugins_get_by_uri(lilv_world_get_all_plugins(lilvWorld), node);
    lilv_node_free(node);
    return found;
}

LV2_URID Lv2World::map(const char* uri) { return mapUri(this, uri); }

std::vector<std::pair<std::string, float>> Lv2World::presetValues(const std::string& presetUri) {
    std::vector<std::pair<std::string, float>> values;
    LilvNode* preset = lilv_new_uri(lilvWorld, presetUri.c_str());
    lilv_world_load_resource(lilvWorld, preset);
    LilvState* state = lilv_state_new_from_world(lilvWorld, &uridMap, preset);
    lilv_node_free(preset);
    if (state == nullptr) return values;
    const LV2_URID floatType = map(LV2_ATOM__Float);
    auto take = [](const char* symbol, void* data, const void* value, uint32_t size, uint32_t type) {
        auto& [list, expected] = *static_cast<std::pair<decltype(values)*, LV2_URID>*>(data);
        if (type == expected && size == sizeof(float)) list->emplace_back(symbol, *static_cast<const float*>(value));
    };
    std::pair<decltype(values)*, LV2_URID> sink{&values, floatType};
    lilv_state_emit_port_values(state, take, &sink);
    lilv_state_free(state);
    return values;
}

LV2_URID Lv2World::mapUri(LV2_URID_Map_Handle handle, const char* uri) {
    auto& world = *static_cast<Lv2World*>(handle);
    for (size_t i = 0; i < world.uris.size(); ++i) {
        if (world.uris[i] == uri) return static_cast<LV2_URID>(i + 1);
    }
    world.uris.emplace_back(uri);
    return static_cast<LV2_URID>(world.uris.size());
}

Lv2Plugin::Lv2Plugin(Lv2World& world, const std::string& uri, double rate) : host(world) {
    plugin = world.plugin(uri);
    if (plugin == nullptr) return;
    LilvWorld* w = world.world();
    LilvNode* audio = lilv_new_uri(w, LV2_CORE__AudioPort);
    LilvNode* control = lilv_new_uri(w, LV2_CORE__ControlPort);
    LilvNode* input = lilv_new_uri(w, LV2_CORE__InputPort);
    LilvNode* atom = lilv_new_uri(w, LV2_ATOM__AtomPort);
    const uint32_t count = lilv_plugin_get_num_ports(plugin);
    controls.assign(count, 0.0f);
    slots.resize(count);
    for (uint32_t i = 0; i < count; ++i) slots[i] = &controls[i];
    symbols.resize(count);
    std::vector<float> defaults(count);
    lilv_plugin_get_port_ranges_float(plugin, nullptr, nullptr, defaults.data());
    // Only the features the plug-in declares, as a strict host gives them.
    LilvNodes* declared = lilv_plugin_get_supported_features(plugin);
    for (const LV2_Feature* const* f = world.features(); *f != nullptr; ++f) {
        LilvNode* feature = lilv_new_uri(w, (*f)->URI);
        if (lilv_nodes_contains(declared, feature)) features.push_back(*f);
        lilv_node_free(feature);
    }
    features.push_back(nullptr);
    lilv_nodes_free(declared);
    instance = lilv_plugin_instantiate(plugin, rate, features.data());
    if (instance == nullptr) return;
    midiBuffer.assign(1024, 0);
    for (uint32_t i = 0; i < count; ++i) {
        const LilvPort* port = lilv_plugin_get_port_by_index(plugin, i);
        symbols[i] = lilv_node_as_string(lilv_port_get_symbol(plugin, port));
        const bool isInput = lilv_port_is_a(plugin, port, input);
        if (lilv_port_is_a(plugin, port, audio)) {
            (isInput ? audioIn : audioOut).push_back(i);
        } else if (lilv_port_is_a(plugin, port, control)) {
            if (isInput) {
                controls[i] = defaults[i];
                lilv_instance_connect_port(instance, i, slots[i]);
            } else {
                lilv_instance_connect_port(instance, i, &latencyValue);
            }
        } else if (lilv_port_is_a(plugin, port, atom)) {
            midiPort = static_cast<int32_t>(i);
            lilv_instance_connect_port(instance, i, midiBuffer.data());
        }
    }
    lilv_node_free(audio);
    lilv_node_free(control);
    lilv_node_free(input);
    lilv_node_free(atom);
    lilv_instance_activate(instance);
}

Lv2Plugin::~Lv2Plugin() {
    if (instance == nullptr) return;
    lilv_instance_deactivate(instance);
    lilv_instance_free(instance);
}

void Lv2Plugin::setControl(const std::string& symbol, float value) {
    for (size_t i = 0; i < symbols.size(); ++i) {
        if (symbols[i] == symbol) {
            *slots[i] = value;
            return;
        }
    }
    throw std::invalid_argument("no control port " + symbol);
}

float Lv2Plugin::control(const std::string& symbol) const {
    for (size_t i = 0; i < symbols.size(); ++i) {
        if (symbols[i] == symbol) return *slots[i];
    }
    throw std::invalid_argument("no control port " + symbol);
}

void Lv2Plugin::connectControl(const std::string& symbol, bool connected) {
    for (size_t i = 0; i < symbols.size(); ++i) {
        if (symbols[i] == symbol) {
            lilv_instance_connect_port(instance, static_cast<uint32_t>(i), connected ? slots[i] : nullptr);
            return;
        }
    }
    throw std::invalid_argument("no control port " + symbol);
}

void Lv2Plugin::spreadControls() {
    // Every third float, last port first: no port's value follows another's.
    spread.assign(3 * controls.size() + 1, 0.0f);
    for (size_t i = 0; i < controls.size(); ++i) {
        float* slot = &spread[3 * (controls.size() - i)];
        *slot = *slots[i];
        slots[i] = slot;
    }
    for (size_t i = 0; i < symbols.size(); ++i) {
        if (symbols[i].empty()) continue;
        const LilvPort* port = lilv_plugin_get_port_by_index(plugin, static_cast<uint32_t>(i));
        LilvNode* control = lilv_new_uri(host.world(), LV2_CORE__ControlPort);
        LilvNode* input = lilv_new_uri(host.world(), LV2_CORE__InputPort);
        if (lilv_port_is_a(plugin, port, control) && lilv_port_is_a(plugin, port, input))
            lilv_instance_connect_port(instance, static_cast<uint32_t>(i), slots[i]);
        lilv_node_free(control);
        lilv_node_free(input);
    }
}

void Lv2Plugin::sendControlChange(int controller, int value, int64_t frame, int channel) {
    pendingMidi.push_back(
        {frame, {static_cast<uint8_t>(0xB0 | channel), static_cast<uint8_t>(controller), static_cast<uint8_t>(value)}});
}

void Lv2Plugin::run(const float* inL, const float* inR, float* outL, float* outR, uint32_t frames) {
    if (midiPort >= 0) {
        // The sequence: its header, then one event per message.
        auto* sequence = reinterpret_cast<LV2_Atom_Sequence*>(midiBuffer.data());
        sequence->atom.type = host.map(LV2_ATOM__Sequence);
        sequence->atom.size = sizeof(LV2_Atom_Sequence_Body);
        sequence->body.unit = 0;
        sequence->body.pad = 0;
        for (const MidiEvent& message : pendingMidi) {
            auto* event =
                reinterpret_cast<LV2_Atom_Event*>(reinterpret_cast<uint8_t*>(&sequence->body) + sequence->atom.size);
            event->time.frames = message.frame;
            event->body.type = host.map(LV2_MIDI__MidiEvent);
            event->body.size = 3;
            std::memcpy(event + 1, message.bytes, 3);
            sequence->atom.size += static_cast<uint32_t>(lv2_atom_pad_size(sizeof(LV2_Atom_Event) + 3));
        }
        pendingMidi.clear();
    }
    lilv_instance_connect_port(instance, audioIn[0], const_cast<float*>(inL));
    lilv_instance_connect_port(instance, audioIn[1], const_cast<float*>(inR));
    lilv_instance_connect_port(instance, audioOut[0], outL);
    lilv_instance_connect_port(instance, audioOut[1], outR);
    lilv_instance_run(instance, frames);
}
