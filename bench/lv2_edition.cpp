// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
#include <lilv/lilv.h>
#include <lv2/core/lv2.h>

#include <cctype>
#include <stdexcept>
#include <vector>

#include "bench_edition.h"
#include "bench_signal.h"

namespace {

std::string lowerCase(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Every control input at its default, every control output into a scratch
// value, the (optional) MIDI input left unconnected; the audio ports are
// connected before each run.
class Lv2Edition : public BenchEdition {
public:
    explicit Lv2Edition(const std::string& product) : world(lilv_world_new()) {
        const std::string bundle = std::string(SUITE_LV2_DIR) + "/" + product + ".lv2/";
        LilvNode* bundleNode = lilv_new_file_uri(world, nullptr, bundle.c_str());
        lilv_world_load_bundle(world, bundleNode);
        lilv_node_free(bundleNode);
        LilvNode* uri = lilv_new_uri(world, ("urn:fernwick-audio:suite:" + lowerCase(product)).c_str());
        const LilvPlugin* plugin = lilv_plugins_get_by_uri(lilv_world_get_all_plugins(world), uri);
        lilv_node_free(uri);
        if (plugin == nullptr) throw std::runtime_error(product + ": no LV2 edition found");
        fx = lilv_plugin_instantiate(plugin, kBenchRate, nullptr);
        if (fx == nullptr) throw std::runtime_error(product + ": the LV2 edition did not instantiate");
        const uint32_t ports = lilv_plugin_get_num_ports(plugin);
        values.resize(ports);
        lilv_plugin_get_port_ranges_float(plugin, nullptr, nullptr, values.data());
        LilvNode* control = lilv_new_uri(world, LV2_CORE__ControlPort);
        LilvNode* input = lilv_new_uri(world, LV2_CORE__InputPort);
        LilvNode* audio = lilv_new_uri(world, LV2_CORE__AudioPort);
        for (uint32_t i = 0; i < ports; ++i) {
            const LilvPort* port = lilv_plugin_get_port_by_index(plugin, i);
            if (lilv_port_is_a(plugin, port, control)) {
                lilv_instance_connect_port(fx, i, &values[i]);
            } else if (lilv_port_is_a(plugin, port, audio)) {
                (lilv_port_is_a(plugin, port, input) ? audioIns : audioOuts).push_back(i);
            }
        }
        lilv_node_free(control);
        lilv_node_free(input);
        lilv_node_free(audio);
        if (audioIns.size() != 2 || audioOuts.size() != 2) throw std::runtime_error(product + ": not stereo");
        lilv_instance_activate(fx);
    }
    ~Lv2Edition() override {
        lilv_instance_deactivate(fx);
        lilv_instance_free(fx);
        lilv_world_free(world);
    }

    void run(const float* inL, const float* inR, float* outL, float* outR, int32_t frames) override {
        // Connected again only where a buffer moved, as a host does.
        connect(0, audioIns[0], const_cast<float*>(inL));
        connect(1, audioIns[1], const_cast<float*>(inR));
        connect(2, audioOuts[0], outL);
        connect(3, audioOuts[1], outR);
        lilv_instance_run(fx, static_cast<uint32_t>(frames));
    }
    // The descriptor's run, whatever its name: every call the measured
    // code makes into the plug-in is the run or a port connection.
    const char* entryPattern() const override { return "*run(void*, unsigned int)"; }

private:
    void connect(int slot, uint32_t port, float* buffer) {
        if (connected[slot] == buffer) return;
        lilv_instance_connect_port(fx, port, buffer);
        connected[slot] = buffer;
    }

    LilvWorld* world;
    float* connected[4] = {nullptr, nullptr, nullptr, nullptr};
    LilvInstance* fx = nullptr;
    std::vector<float> values;
    std::vector<uint32_t> audioIns;
    std::vector<uint32_t> audioOuts;
};

}  // namespace

std::unique_ptr<BenchEdition> openLv2Edition(const std::string& product) {
    return std::make_unique<Lv2Edition>(product);
}
