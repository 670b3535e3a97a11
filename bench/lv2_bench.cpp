// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// The two editions of each plug-in side by side, per stereo frame: the VST
// 2.x library through its descriptor and the LV2 bundle through liblilv,
// both at the plug-in's first factory program (the LV2 ports at their
// defaults), 512-frame blocks at 44100 Hz. The LV2 edition should cost no
// more than the VST 2.x edition, within noise.
#include <lilv/lilv.h>
#include <lv2/core/lv2.h>

#include <cctype>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench_plugin.h"
#include "bench_signal.h"
#include "plugin_instance.h"
#include "plugin_library.h"

namespace {

std::string lowerCase(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

void vst2(benchmark::State& state, const std::string& product) {
    const BenchPlugin plugin = startBenchPlugin(product);
    timeBlocks(state, *plugin.instance);
}

// The LV2 edition with every control input at its default, every control
// output into a scratch value, the (optional) MIDI input left unconnected.
void lv2(benchmark::State& state, LilvWorld* world, const std::string& product) {
    LilvNode* uri = lilv_new_uri(world, ("urn:fernwick-audio:suite:" + lowerCase(product)).c_str());
    const LilvPlugin* plugin = lilv_plugins_get_by_uri(lilv_world_get_all_plugins(world), uri);
    lilv_node_free(uri);
    if (plugin == nullptr) throw std::runtime_error(product + ": no LV2 edition found");
    LilvInstance* fx = lilv_plugin_instantiate(plugin, kBenchRate, nullptr);
    if (fx == nullptr) throw std::runtime_error(product + ": the LV2 edition did not instantiate");
    const uint32_t ports = lilv_plugin_get_num_ports(plugin);
    std::vector<float> values(ports);
    lilv_plugin_get_port_ranges_float(plugin, nullptr, nullptr, values.data());
    LilvNode* control = lilv_new_uri(world, LV2_CORE__ControlPort);
    LilvNode* input = lilv_new_uri(world, LV2_CORE__InputPort);
    LilvNode* audio = lilv_new_uri(world, LV2_CORE__AudioPort);
    const BenchNoise& noise = BenchNoise::block();
    float outL[kBenchBlock];
    float outR[kBenchBlock];
    const float* in[2] = {noise.left, noise.right};
    float* out[2] = {outL, outR};
    int audioIn = 0, audioOut = 0;
    for (uint32_t i = 0; i < ports; ++i) {
        const LilvPort* port = lilv_plugin_get_port_by_index(plugin, i);
        if (lilv_port_is_a(plugin, port, control)) {
            lilv_instance_connect_port(fx, i, &values[i]);
        } else if (lilv_port_is_a(plugin, port, audio)) {
            void* buffer = lilv_port_is_a(plugin, port, input) ? const_cast<float*>(in[audioIn++]) : out[audioOut++];
            lilv_instance_connect_port(fx, i, buffer);
        }
    }
    lilv_node_free(control);
    lilv_node_free(input);
    lilv_node_free(audio);
    lilv_instance_activate(fx);
    for (auto _ : state) {
        lilv_instance_run(fx, kBenchBlock);
        benchmark::DoNotOptimize(outL);
        benchmark::DoNotOptimize(outR);
        benchmark::ClobberMemory();
    }
    reportPerFrame(state);
    lilv_instance_deactivate(fx);
    lilv_instance_free(fx);
}

}  // namespace

int main(int argc, char** argv) {
    LilvWorld* world = lilv_world_new();
    std::istringstream products(SUITE_LV2_BUNDLES);
    for (std::string product; std::getline(products, product, ',');) {
        const std::string bundle = std::string(SUITE_LV2_DIR) + "/" + product + ".lv2/";
        LilvNode* node = lilv_new_file_uri(world, nullptr, bundle.c_str());
        lilv_world_load_bundle(world, node);
        lilv_node_free(node);
        benchmark::RegisterBenchmark(("edition/" + product + "_vst2").c_str(), vst2, product);
        benchmark::RegisterBenchmark(("edition/" + product + "_lv2").c_str(), lv2, world, product);
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    lilv_world_free(world);
    return 0;
}
