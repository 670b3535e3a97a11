// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// The LV2 edition renders, bit for bit, what the VST 2.x edition renders
// for the same settings: every factory program, the extremes and seeded
// random settings, at 44.1, 48 and 96 kHz, in blocks of 1, 256 and 173
// frames, with separate and shared buffers; the defaults and presets at
// 44.1 kHz; MIDI control changes reach the same parameters, at the frame
// they carry, on any channel; latency is reported as the VST 2.x edition
// reports it; the bundle declares its version, port groups and features.
#include <gtest/gtest.h>

#include <lilv/lilv.h>
#include <lv2/port-groups/port-groups.h>
#include <lv2/presets/presets.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <ostream>
#include <random>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "editions.h"
#include "lv2_host.h"
#include "parameter_ports.h"
#include "plugin_under_test.h"
#include "signals.h"

namespace {

constexpr int32_t kFrames = 1500;

Lv2World& world() {
    static Lv2World instance;
    return instance;
}

StereoBuffer testSignal(int32_t frames = kFrames) { return sweepOverNoise(frames); }

struct Setting {
    std::string name;
    std::vector<float> values;  // stored values, one per row
};

std::vector<Setting> settingsFor(const EffectBody& body, float rate) {
    std::vector<Setting> settings;
    const EffectInfo& info = body.description();
    const auto count = static_cast<size_t>(body.parameterCount);
    for (int32_t p = 0; p < info.numPrograms; ++p) {
        const float* values = info.programs.valuesOf(info.programs.table, p);
        settings.push_back({"program " + std::to_string(p), std::vector<float>(values, values + count)});
    }
    settings.push_back({"all 0", std::vector<float>(count, 0.0f)});
    settings.push_back({"all 1", std::vector<float>(count, 1.0f)});
    // Random settings as a host reaches them: random port values inside the
    // ranges, and the stored values they stand for.
    std::mt19937 random(2026);
    std::uniform_real_distribution<float> share(0.0f, 1.0f);
    for (int s = 0; s < 3; ++s) {
        Setting setting{"random " + std::to_string(s), {}};
        for (int32_t i = 0; i < body.parameterCount; ++i) {
            const ParameterInfo& row = body.row(i);
            setting.values.push_back(valueOfPort(row, portValueOf(row, share(random), rate), rate));
        }
        settings.push_back(setting);
    }
    return settings;
}

StereoBuffer renderVst(const std::string& product, float rate, int32_t block, const Setting& setting,
                       const StereoBuffer& input) {
    auto fx = startPlugin(product, rate, block);
    for (size_t i = 0; i < setting.values.size(); ++i) fx->setParameter(static_cast<int32_t>(i), setting.values[i]);
    StereoBuffer output(kFrames);
    for (int32_t done = 0; done < kFrames; done += block) {
        const int32_t n = std::min(block, kFrames - done);
        fx->processReplacing(input.left.data() + done, input.right.data() + done, output.left.data() + done,
                             output.right.data() + done, n);
    }
    return output;
}

StereoBuffer renderLv2(const Edition& edition, const EffectBody& body, float rate, int32_t block, bool inPlace,
                       const Setting& setting, const StereoBuffer& input) {
    Lv2Plugin fx(world(), edition.uri, rate);
    EXPECT_TRUE(fx.loaded());
    if (!fx.loaded()) return {};
    for (int32_t i = 0; i < body.parameterCount; ++i) {
        const ParameterInfo& row = body.row(i);
        fx.setControl(row.port.symbol, portValueOf(row, setting.values[static_cast<size_t>(i)], rate));
    }
    StereoBuffer output = inPlace ? input : StereoBuffer(kFrames);
    for (int32_t done = 0; done < kFrames; done += block) {
        const auto n = static_cast<uint32_t>(std::min(block, kFrames - done));
        const float* inL = inPlace ? output.left.data() + done : input.left.data() + done;
        const float* inR = inPlace ? output.right.data() + done : input.right.data() + done;
        fx.run(inL, inR, output.left.data() + done, output.right.data() + done, n);
    }
    return output;
}

class Lv2Edition : public ::testing::TestWithParam<std::string> {};

TEST_P(Lv2Edition, RendersTheSameSamplesAsTheVst2Edition) {
    const Edition& e = edition(GetParam());
    const auto body = e.body();
    const StereoBuffer input = testSignal();
    for (float rate : {44100.0f, 48000.0f, 96000.0f}) {
        for (const Setting& setting : settingsFor(*body, rate)) {
            for (int32_t block : {1, 256, 173}) {
                const StereoBuffer vst = renderVst(e.product, rate, block, setting, input);
                for (bool inPlace : {false, true}) {
                    SCOPED_TRACE(setting.name + " at " + std::to_string(rate) + " Hz, blocks of " +
                                 std::to_string(block) + (inPlace ? ", in place" : ", separate buffers"));
                    EXPECT_EQ(firstDifference(vst, renderLv2(e, *body, rate, block, inPlace, setting, input)), -1);
                }
            }
        }
    }
}

TEST_P(Lv2Edition, ReportsTheLatencyOfTheVst2Edition) {
    const Edition& e = edition(GetParam());
    Lv2Plugin fx(world(), e.uri, 48000.0);
    ASSERT_TRUE(fx.loaded());
    StereoBuffer buffer(16);
    fx.run(buffer.left.data(), buffer.right.data(), buffer.left.data(), buffer.right.data(), 16);
    // A plug-in without latency has no latency port (read as -1).
    const int32_t vstLatency = openPlugin(e.product)->effect()->initialDelay;
    EXPECT_EQ(fx.latency(), vstLatency > 0 ? static_cast<float>(vstLatency) : -1.0f);
}

// A NaN or infinite input sample is taken as 0 in this edition too: the
// render equals that of the same input with 0 in its place.
TEST_P(Lv2Edition, TakesNonFiniteInputSamplesAsZero) {
    const Edition& e = edition(GetParam());
    const auto body = e.body();
    const Setting setting = settingsFor(*body, 44100.0f).front();
    StereoBuffer bad = testSignal();
    StereoBuffer zeroed = bad;
    for (size_t i = 500; i < 540; ++i) {
        bad.left[i] = std::numeric_limits<float>::quiet_NaN();
        bad.right[i] = i % 2 == 0 ? std::numeric_limits<float>::infinity() : -std::numeric_limits<float>::infinity();
        zeroed.left[i] = zeroed.right[i] = 0.0f;
    }
    for (bool inPlace : {false, true}) {
        EXPECT_EQ(firstDifference(renderLv2(e, *body, 44100.0f, 173, inPlace, setting, bad),
                                  renderLv2(e, *body, 44100.0f, 173, inPlace, setting, zeroed)),
                  -1);
    }
}

// What the host reads from the bundle, against the VST 2.x edition: one
// control port per parameter, two audio ports a side, a latency port where
// there is latency, a MIDI port where a row follows a controller, and one
// preset per distinct factory program, by its name.
TEST_P(Lv2Edition, ItsBundleShowsThePortsAndProgramsOfTheVst2Edition) {
    const Edition& e = edition(GetParam());
    auto vst = openPlugin(e.product);
    ASSERT_TRUE(vst);
    const AEffect* fx = vst->effect();
    const auto body = e.body();
    const LilvPlugin* plugin = world().plugin(e.uri);
    ASSERT_NE(plugin, nullptr);
    const uint32_t expectedPorts =
        static_cast<uint32_t>(fx->numParams) + 4u + (fx->initialDelay > 0 ? 1u : 0u) + (body->receivesMidi() ? 1u : 0u);
    EXPECT_EQ(lilv_plugin_get_num_ports(plugin), expectedPorts);
    EXPECT_EQ(lilv_plugin_has_latency(plugin), fx->initialDelay > 0);

    // Programs alike in name and values are one preset.
    std::set<std::pair<std::string, std::vector<float>>> programs;
    for (int32_t p = 0; p < fx->numPrograms; ++p) {
        vst->setProgram(p);
        std::vector<float> values;
        for (int32_t i = 0; i < fx->numParams; ++i) values.push_back(vst->getParameter(i));
        programs.insert({vst->programName(), values});
    }
    std::multiset<std::string> expectedNames, shownNames;
    for (const auto& program : programs) expectedNames.insert(program.first);

    LilvWorld* w = world().world();
    LilvNode* presetClass = lilv_new_uri(w, LV2_PRESETS__Preset);
    LilvNode* label = lilv_new_uri(w, LILV_NS_RDFS "label");
    LilvNodes* presets = lilv_plugin_get_related(plugin, presetClass);
    LILV_FOREACH(nodes, i, presets) {
        const LilvNode* preset = lilv_nodes_get(presets, i);
        lilv_world_load_resource(w, preset);
        LilvNode* name = lilv_world_get(w, preset, label, nullptr);
        shownNames.insert(name != nullptr ? lilv_node_as_string(name) : "(no label)");
        lilv_node_free(name);
    }
    lilv_nodes_free(presets);
    lilv_node_free(label);
    lilv_node_free(presetClass);
    EXPECT_EQ(shownNames, expectedNames);
}

// At 44.1 kHz, where an instance starts, the ports' defaults render what
// the VST 2.x edition renders with program 0, and each preset as lilv reads
// it for a host renders what its program renders (a preset's URI ends in
// its program's number).
TEST_P(Lv2Edition, DefaultsAndPresetsRenderTheirProgramsAt44100Hz) {
    const Edition& e = edition(GetParam());
    const auto body = e.body();
    constexpr float kRate = 44100.0f;
    constexpr int32_t kBlock = 512;
    const StereoBuffer input = testSignal();
    auto render = [&](auto&& runBlock) {
        StereoBuffer output(kFrames);
        for (int32_t done = 0; done < kFrames; done += kBlock) {
            const size_t at = static_cast<size_t>(done);
            runBlock(&input.left[at], &input.right[at], &output.left[at], &output.right[at],
                     std::min(kBlock, kFrames - done));
        }
        return output;
    };
    auto renderProgram = [&](int32_t program) {
        auto vst = startPlugin(e.product, kRate, kBlock);
        vst->setProgram(program);
        return render([&](const float* inL, const float* inR, float* outL, float* outR, int32_t n) {
            vst->processReplacing(inL, inR, outL, outR, n);
        });
    };
    auto renderLv2 = [&](const std::vector<std::pair<std::string, float>>& values) {
        Lv2Plugin fx(world(), e.uri, kRate);
        EXPECT_TRUE(fx.loaded());
        if (!fx.loaded()) return StereoBuffer();
        for (const auto& [symbol, value] : values) fx.setControl(symbol, value);
        return render([&](const float* inL, const float* inR, float* outL, float* outR, int32_t n) {
            fx.run(inL, inR, outL, outR, static_cast<uint32_t>(n));
        });
    };
    EXPECT_EQ(firstDifference(renderProgram(0), renderLv2({})), -1) << "the defaults";

    const LilvPlugin* plugin = world().plugin(e.uri);
    ASSERT_NE(plugin, nullptr);
    LilvNode* presetClass = lilv_new_uri(world().world(), LV2_PRESETS__Preset);
    LilvNodes* presets = lilv_plugin_get_related(plugin, presetClass);
    std::vector<std::string> uris;
    LILV_FOREACH(nodes, i, presets) uris.emplace_back(lilv_node_as_uri(lilv_nodes_get(presets, i)));
    lilv_nodes_free(presets);
    lilv_node_free(presetClass);
    ASSERT_FALSE(uris.empty());
    const std::string stem = e.uri + ":preset:";
    for (const std::string& uri : uris) {
        SCOPED_TRACE(uri);
        ASSERT_EQ(uri.compare(0, stem.size(), stem), 0);
        const int32_t program = std::stoi(uri.substr(stem.size()));
        const auto values = world().presetValues(uri);
        EXPECT_EQ(values.size(), static_cast<size_t>(body->parameterCount));
        EXPECT_EQ(firstDifference(renderProgram(program), renderLv2(values)), -1);
    }
}

// What a host reads besides the ports: what the plug-in is (the line of
// the package texts), the suite's version, the stereo
// input and output as port groups with left and right designations, and
// the features the plug-in uses (the URID map where it has a MIDI port,
// without which it would never see a control change), none required.
TEST_P(Lv2Edition, DeclaresItsVersionPortGroupsAndFeatures) {
    const Edition& e = edition(GetParam());
    const auto body = e.body();
    const LilvPlugin* plugin = world().plugin(e.uri);
    ASSERT_NE(plugin, nullptr);
    LilvWorld* w = world().world();
    auto uriNode = [&](const char* uri) { return lilv_new_uri(w, uri); };
    auto integerOf = [&](const char* predicate) {
        LilvNode* p = uriNode(predicate);
        LilvNodes* values = lilv_plugin_get_value(plugin, p);
        const int value =
            values != nullptr && lilv_nodes_size(values) == 1 ? lilv_node_as_int(lilv_nodes_get_first(values)) : -1;
        lilv_nodes_free(values);
        lilv_node_free(p);
        return value;
    };
    LilvNode* commentPredicate = uriNode(LILV_NS_RDFS "comment");
    LilvNodes* comments = lilv_plugin_get_value(plugin, commentPredicate);
    EXPECT_EQ(comments == nullptr ? "" : lilv_node_as_string(lilv_nodes_get_first(comments)), e.description);
    lilv_nodes_free(comments);
    lilv_node_free(commentPredicate);
    EXPECT_EQ(integerOf(LV2_CORE__minorVersion), SUITE_VERSION_MINOR);
    EXPECT_EQ(integerOf(LV2_CORE__microVersion), SUITE_VERSION_MICRO);

    LilvNode* group = uriNode(LV2_PORT_GROUPS__group);
    LilvNode* stereo = uriNode(LV2_PORT_GROUPS__StereoGroup);
    LilvNode* type = uriNode(LILV_NS_RDF "type");
    for (bool input : {true, false}) {
        LilvNode* portClass = uriNode(input ? LV2_CORE__InputPort : LV2_CORE__OutputPort);
        LilvNode* main = uriNode(input ? LV2_PORT_GROUPS__mainInput : LV2_PORT_GROUPS__mainOutput);
        LilvNodes* mains = lilv_plugin_get_value(plugin, main);
        ASSERT_NE(mains, nullptr);
        const LilvNode* mainGroup = lilv_nodes_get_first(mains);
        EXPECT_TRUE(lilv_world_ask(w, mainGroup, type, stereo));
        for (const bool left : {true, false}) {
            const char* side = left ? LV2_PORT_GROUPS__left : LV2_PORT_GROUPS__right;
            LilvNode* designation = uriNode(side);
            const LilvPort* port = lilv_plugin_get_port_by_designation(plugin, portClass, designation);
            ASSERT_NE(port, nullptr) << side;
            const std::string symbol = lilv_node_as_string(lilv_port_get_symbol(plugin, port));
            EXPECT_EQ(symbol, std::string(input ? "in_" : "out_") + (left ? "l" : "r"));
            LilvNodes* groups = lilv_port_get_value(plugin, port, group);
            EXPECT_TRUE(groups != nullptr && lilv_node_equals(lilv_nodes_get_first(groups), mainGroup)) << symbol;
            lilv_nodes_free(groups);
            lilv_node_free(designation);
        }
        lilv_nodes_free(mains);
        lilv_node_free(main);
        lilv_node_free(portClass);
    }
    lilv_node_free(type);
    lilv_node_free(stereo);
    lilv_node_free(group);

    LilvNodes* optional = lilv_plugin_get_optional_features(plugin);
    LilvNode* map = uriNode(LV2_URID__map);
    EXPECT_EQ(lilv_nodes_contains(optional, map), body->receivesMidi());
    lilv_node_free(map);
    lilv_nodes_free(optional);
    LilvNodes* required = lilv_plugin_get_required_features(plugin);
    EXPECT_EQ(required == nullptr ? 0u : lilv_nodes_size(required), 0u);
    lilv_nodes_free(required);
}

TEST_P(Lv2Edition, TakesBlocksOfNoFramesAndLongBlocks) {
    const Edition& e = edition(GetParam());
    Lv2Plugin fx(world(), e.uri, 44100.0);
    ASSERT_TRUE(fx.loaded());
    StereoBuffer buffer(8192, 0.25f);
    fx.run(buffer.left.data(), buffer.right.data(), buffer.left.data(), buffer.right.data(), 0);
    EXPECT_EQ(buffer.left[0], 0.25f);  // nothing written
    fx.run(buffer.left.data(), buffer.right.data(), buffer.left.data(), buffer.right.data(), 8192);
    for (float x : buffer.left) ASSERT_TRUE(std::isfinite(x));
}

// A control input the host leaves unconnected leaves its parameter as it
// was (at first its default); one connected later applies the value it
// holds, whatever that is; one disconnected keeps the value it last
// applied while its buffer changes. Each case runs six blocks of the first
// parameter's port against the VST 2.x edition given, at the same block
// starts, the values the port stands for.
struct ConnectionCase {
    const char* name;
    const char* connected;  // per block: 'c' connected, '-' not
    const char* held;       // per block: the port buffer's value, 'a' or 'b'
    const char* applied;    // per block: 'd' the default, 'a' or 'b'
};

const ConnectionCase kConnectionCases[] = {
    {"never connected", "------", "aaaaaa", "dddddd"},
    {"connected late", "--cccc", "aaaaaa", "ddaaaa"},
    {"connected late, changed before", "---ccc", "aabbbb", "dddbbb"},
    {"disconnected", "cc----", "aabbbb", "aaaaaa"},
    {"disconnected and connected again", "cc--cc", "aabbbb", "aaaabb"},
    {"connected again unchanged", "cc--cc", "aaaaaa", "aaaaaa"},
    {"changed while connected", "cccccc", "aaabbb", "aaabbb"},
};

TEST_P(Lv2Edition, AControlPortAppliesWhileConnectedAndItsFirstValueAlways) {
    const Edition& e = edition(GetParam());
    const auto body = e.body();
    constexpr float kRate = 44100.0f;
    constexpr int32_t kBlock = 200;
    constexpr int kBlocks = 6;
    const StereoBuffer input = testSignal(kBlock * kBlocks);
    const ParameterInfo& row = body->row(0);
    const EffectInfo& info = body->description();
    const float defaultValue = info.programs.valuesOf(info.programs.table, 0)[0];  // program 0: the defaults
    // 'a': the port value 0 (where that is not the default), else the top.
    const float portA = valueOfPort(row, 0.0f, kRate) != defaultValue ? 0.0f : portValueOf(row, 1.0f, kRate);
    const float portB = portValueOf(row, 0.25f, kRate);
    auto storedOf = [&](char value) {
        return value == 'd' ? defaultValue : valueOfPort(row, value == 'a' ? portA : portB, kRate);
    };
    auto renderVst = [&](const char* applied) {
        auto vst = startPlugin(e.product, kRate, kBlock);
        StereoBuffer output(kBlock * kBlocks);
        for (int b = 0; b < kBlocks; ++b) {
            if (applied[b] != 'd') vst->setParameter(0, storedOf(applied[b]));
            const auto at = static_cast<size_t>(b * kBlock);
            vst->processReplacing(&input.left[at], &input.right[at], &output.left[at], &output.right[at], kBlock);
        }
        return output;
    };
    // The three values sound apart, so every case shows what was applied.
    ASSERT_NE(storedOf('a'), storedOf('b'));
    ASSERT_NE(firstDifference(renderVst("dddddd"), renderVst("aaaaaa")), -1);
    ASSERT_NE(firstDifference(renderVst("dddddd"), renderVst("bbbbbb")), -1);
    ASSERT_NE(firstDifference(renderVst("aaaaaa"), renderVst("bbbbbb")), -1);
    for (const ConnectionCase& c : kConnectionCases) {
        SCOPED_TRACE(c.name);
        Lv2Plugin lv2(world(), e.uri, kRate);
        ASSERT_TRUE(lv2.loaded());
        StereoBuffer output(kBlock * kBlocks);
        for (int b = 0; b < kBlocks; ++b) {
            lv2.setControl(row.port.symbol, c.held[b] == 'a' ? portA : portB);
            lv2.connectControl(row.port.symbol, c.connected[b] == 'c');
            const auto at = static_cast<size_t>(b * kBlock);
            lv2.run(&input.left[at], &input.right[at], &output.left[at], &output.right[at], kBlock);
        }
        EXPECT_EQ(firstDifference(renderVst(c.applied), output), -1);
    }
}

// Each control input, changed between runs, applies at the next run, whether
// the host keeps the ports' values side by side in port order (the run
// compares them four at a time) or each in a place of its own: the LV2
// edition renders what the VST 2.x edition renders with that parameter set
// at the same block start. A row whose change the test signal does not show
// at any of the values tried is passed over.
TEST_P(Lv2Edition, EveryControlPortAppliesWhereverItsValueLies) {
    const Edition& e = edition(GetParam());
    const auto body = e.body();
    constexpr float kRate = 44100.0f;
    constexpr int32_t kBlock = 100;
    constexpr int kBlocks = 3;
    const StereoBuffer input = testSignal(kBlock * kBlocks);
    // VST 2.x, with row r set to `stored` before block 1 (r < 0: unchanged).
    auto renderVst = [&](int32_t r, float stored) {
        auto vst = startPlugin(e.product, kRate, kBlock);
        StereoBuffer output(kBlock * kBlocks);
        for (int b = 0; b < kBlocks; ++b) {
            if (b == 1 && r >= 0) vst->setParameter(r, stored);
            const auto at = static_cast<size_t>(b * kBlock);
            vst->processReplacing(&input.left[at], &input.right[at], &output.left[at], &output.right[at], kBlock);
        }
        return output;
    };
    const StereoBuffer unchanged = renderVst(-1, 0.0f);
    for (bool spread : {false, true}) {
        SCOPED_TRACE(spread ? "each value in a place of its own" : "the values side by side");
        for (int32_t r = 0; r < body->parameterCount; ++r) {
            const ParameterInfo& row = body->row(r);
            SCOPED_TRACE(row.port.symbol);
            for (float share : {0.25f, 0.75f, 0.0f, 1.0f}) {
                const float portValue = portValueOf(row, share, kRate);
                const StereoBuffer expected = renderVst(r, valueOfPort(row, portValue, kRate));
                if (firstDifference(expected, unchanged) == -1) continue;  // not heard at this value
                Lv2Plugin lv2(world(), e.uri, kRate);
                ASSERT_TRUE(lv2.loaded());
                if (spread) lv2.spreadControls();
                StereoBuffer output(kBlock * kBlocks);
                for (int b = 0; b < kBlocks; ++b) {
                    if (b == 1) lv2.setControl(row.port.symbol, portValue);
                    const auto at = static_cast<size_t>(b * kBlock);
                    lv2.run(&input.left[at], &input.right[at], &output.left[at], &output.right[at], kBlock);
                }
                EXPECT_EQ(firstDifference(expected, output), -1) << "port value " << portValue;
                break;
            }
        }
    }
}

// A run with an audio buffer unconnected renders nothing and leaves the
// engines where they were, and a control value it sees still applies: the
// runs after it render what the VST 2.x edition renders without that block.
TEST_P(Lv2Edition, ARunWithAnAudioPortUnconnectedRendersNothing) {
    const Edition& e = edition(GetParam());
    const auto body = e.body();
    constexpr float kRate = 44100.0f;
    constexpr int32_t kBlock = 200;
    const StereoBuffer input = testSignal(kBlock * 4);
    const ParameterInfo& row = body->row(0);
    const float stored = valueOfPort(row, portValueOf(row, 0.5f, kRate), kRate);
    for (int missing = 0; missing < 4; ++missing) {
        SCOPED_TRACE("audio port " + std::to_string(missing) + " unconnected");
        Lv2Plugin lv2(world(), e.uri, kRate);
        ASSERT_TRUE(lv2.loaded());
        lv2.setControl(row.port.symbol, portValueOf(row, 0.5f, kRate));
        StereoBuffer output(kBlock * 4, 7.0f);
        const float* in[2] = {input.left.data(), input.right.data()};
        float* out[2] = {output.left.data(), output.right.data()};
        if (missing < 2) in[missing] = nullptr;
        if (missing >= 2) out[missing - 2] = nullptr;
        lv2.run(in[0], in[1], out[0], out[1], static_cast<uint32_t>(kBlock));
        for (int32_t i = 0; i < kBlock; ++i)
            ASSERT_TRUE(output.left[static_cast<size_t>(i)] == 7.0f && output.right[static_cast<size_t>(i)] == 7.0f)
                << "frame " << i << " written";
        StereoBuffer later(kBlock * 3), reference(kBlock * 3);
        auto vst = startPlugin(e.product, kRate, kBlock);
        vst->setParameter(0, stored);
        for (int b = 0; b < 3; ++b) {
            const auto from = static_cast<size_t>((b + 1) * kBlock);
            const auto to = static_cast<size_t>(b * kBlock);
            lv2.run(&input.left[from], &input.right[from], &later.left[to], &later.right[to], kBlock);
            vst->processReplacing(&input.left[from], &input.right[from], &reference.left[to], &reference.right[to],
                                  kBlock);
        }
        EXPECT_EQ(firstDifference(reference, later), -1);
    }
}

INSTANTIATE_TEST_SUITE_P(Lv2, Lv2Edition, ::testing::ValuesIn(editionProducts()));

// A control change through the MIDI port sets its parameter as the VST 2.x
// edition's event list does, holds while the host leaves the port alone,
// and gives way when the host moves the port.
struct MidiCase {
    std::string product;
    int controller;
    int32_t parameter;
    float laterValue;  // the host's later stored value for that parameter
};

void PrintTo(const MidiCase& c, std::ostream* out) { *out << c.product << " controller " << c.controller; }

class Lv2Midi : public ::testing::TestWithParam<MidiCase> {};

TEST_P(Lv2Midi, ControlChangesMatchTheVst2Edition) {
    const MidiCase& c = GetParam();
    const Edition& e = edition(c.product);
    const auto body = e.body();
    const ParameterInfo& row = body->row(c.parameter);
    const StereoBuffer input = testSignal();
    constexpr float kRate = 44100.0f;
    constexpr int32_t kBlock = 256;
    const float* program = body->description().programs.valuesOf(body->description().programs.table, 0);

    auto vst = startPlugin(c.product, kRate, kBlock);
    for (int32_t i = 0; i < body->parameterCount; ++i) vst->setParameter(i, program[i]);
    Lv2Plugin lv2(world(), e.uri, kRate);
    Lv2Plugin noMidi(world(), e.uri, kRate);
    ASSERT_TRUE(lv2.loaded() && noMidi.loaded());
    StereoBuffer outVst(kFrames), outLv2(kFrames), outNoMidi(kFrames);
    for (int32_t done = 0, block = 0; done < kFrames; done += kBlock, ++block) {
        if (block == 1) {
            vst->sendMidi({{0xB3, static_cast<uint8_t>(c.controller), 40}});  // channel 4: any channel counts
            lv2.sendControlChange(c.controller, 40);
        }
        if (block == 4) {
            vst->setParameter(c.parameter, c.laterValue);
            lv2.setControl(row.port.symbol, portValueOf(row, c.laterValue, kRate));
            noMidi.setControl(row.port.symbol, portValueOf(row, c.laterValue, kRate));
        }
        const int32_t n = std::min(kBlock, kFrames - done);
        const size_t at = static_cast<size_t>(done);
        vst->processReplacing(&input.left[at], &input.right[at], &outVst.left[at], &outVst.right[at], n);
        lv2.run(&input.left[at], &input.right[at], &outLv2.left[at], &outLv2.right[at], static_cast<uint32_t>(n));
        noMidi.run(&input.left[at], &input.right[at], &outNoMidi.left[at], &outNoMidi.right[at],
                   static_cast<uint32_t>(n));
    }
    EXPECT_EQ(firstDifference(outVst, outLv2), -1);
    // The change did reach the plug-in: without it, blocks 1 to 3 differ.
    const int32_t differs = firstDifference(outLv2, outNoMidi);
    EXPECT_GE(differs, kBlock);
    EXPECT_LT(differs, 4 * kBlock);
}

// Every controller a row declares, in every edition.
std::vector<MidiCase> midiCases() {
    std::vector<MidiCase> cases;
    for (const Edition& e : editions()) {
        const auto body = e.body();
        for (int32_t i = 0; i < body->parameterCount; ++i) {
            const auto& midi = body->row(i).midi;
            if (midi.valueOf != nullptr) cases.push_back({e.product, midi.controller, i, 0.75f});
        }
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Lv2, Lv2Midi, ::testing::ValuesIn(midiCases()), [](const auto& info) {
    return info.param.product + "Controller" + std::to_string(info.param.controller);
});

// Control changes take effect at the frame their event carries. One run of
// 4096 frames with the events in it renders what the VST 2.x edition
// renders with its blocks split where the changes take effect and the
// changes sent at those splits (VST 2.x applies them at a block's start).
struct TimedChange {
    int64_t frame;        // the event's frame
    int value;            // the controller value
    int32_t takesEffect;  // the frame where it takes effect
};

struct TimingCase {
    const char* name;
    std::vector<TimedChange> events;  // in sequence order
};

constexpr int32_t kRunFrames = 4096;

void PrintTo(const TimingCase& c, std::ostream* out) { *out << c.name; }

const TimingCase kTimingCases[] = {
    {"MidBlock", {{1000, 40, 1000}}},
    {"FirstFrame", {{0, 40, 0}}},
    {"LastFrame", {{4095, 40, 4095}}},
    {"TwoInOneBlock", {{500, 20, 500}, {3000, 100, 3000}}},
    // Both apply, the later one last.
    {"SameFrameInOrder", {{1000, 10, 1000}, {1000, 90, 1000}}},
    // Beyond the block: at its last frame.
    {"BeyondTheBlock", {{5000, 40, 4095}}},
    // An event before the frame reached takes effect there: the sequence's order holds.
    {"OutOfOrder", {{2000, 10, 2000}, {1000, 90, 2000}}},
};

class Lv2MidiTiming : public ::testing::TestWithParam<std::tuple<MidiCase, TimingCase>> {};

TEST_P(Lv2MidiTiming, ControlChangesTakeEffectAtTheirFrame) {
    const MidiCase& c = std::get<0>(GetParam());
    const TimingCase& timing = std::get<1>(GetParam());
    const Edition& e = edition(c.product);
    constexpr float kRate = 44100.0f;
    constexpr int kChannel = 9;
    const StereoBuffer input = testSignal(kRunFrames);

    auto vst = startPlugin(c.product, kRate, kRunFrames);
    StereoBuffer reference(kRunFrames);
    int32_t done = 0;
    auto renderVstTo = [&](int32_t end) {
        if (end <= done) return;
        const size_t at = static_cast<size_t>(done);
        vst->processReplacing(&input.left[at], &input.right[at], &reference.left[at], &reference.right[at], end - done);
        done = end;
    };
    for (size_t i = 0; i < timing.events.size();) {
        const int32_t split = timing.events[i].takesEffect;
        renderVstTo(split);
        std::vector<MidiMessage> messages;
        for (; i < timing.events.size() && timing.events[i].takesEffect == split; ++i)
            messages.push_back(
                {0xB0, static_cast<uint8_t>(c.controller), static_cast<uint8_t>(timing.events[i].value)});
        vst->sendMidi(messages);
    }
    renderVstTo(kRunFrames);

    Lv2Plugin lv2(world(), e.uri, kRate);
    Lv2Plugin unchanged(world(), e.uri, kRate);
    ASSERT_TRUE(lv2.loaded() && unchanged.loaded());
    for (const TimedChange& change : timing.events)
        lv2.sendControlChange(c.controller, change.value, change.frame, kChannel);
    StereoBuffer output(kRunFrames), withoutChange(kRunFrames);
    lv2.run(input.left.data(), input.right.data(), output.left.data(), output.right.data(), kRunFrames);
    unchanged.run(input.left.data(), input.right.data(), withoutChange.left.data(), withoutChange.right.data(),
                  kRunFrames);
    EXPECT_EQ(firstDifference(reference, output), -1);
    // Up to the first change the output is that of no change; from it on, not.
    const int32_t first = firstDifference(output, withoutChange);
    EXPECT_NE(first, -1) << "the changes changed nothing";
    EXPECT_GE(first, timing.events.front().takesEffect);
}

INSTANTIATE_TEST_SUITE_P(Lv2, Lv2MidiTiming,
                         ::testing::Combine(::testing::ValuesIn(midiCases()), ::testing::ValuesIn(kTimingCases)),
                         [](const auto& info) {
                             const MidiCase& c = std::get<0>(info.param);
                             return c.product + "Controller" + std::to_string(c.controller) +
                                    std::get<1>(info.param).name;
                         });

// A control change counts on every MIDI channel: each of the 16 renders
// what the VST 2.x edition renders with the change on channel 1.
TEST_P(Lv2Midi, ControlChangesCountOnEveryChannel) {
    const MidiCase& c = GetParam();
    const Edition& e = edition(c.product);
    constexpr float kRate = 44100.0f;
    constexpr int32_t kFrame = 700;
    const StereoBuffer input = testSignal();
    auto vst = startPlugin(c.product, kRate, kFrames);
    StereoBuffer reference(kFrames);
    vst->processReplacing(input.left.data(), input.right.data(), reference.left.data(), reference.right.data(), kFrame);
    vst->sendMidi({{0xB0, static_cast<uint8_t>(c.controller), 100}});
    vst->processReplacing(&input.left[kFrame], &input.right[kFrame], &reference.left[kFrame], &reference.right[kFrame],
                          kFrames - kFrame);
    for (int channel = 0; channel < 16; ++channel) {
        Lv2Plugin lv2(world(), e.uri, kRate);
        ASSERT_TRUE(lv2.loaded());
        lv2.sendControlChange(c.controller, 100, kFrame, channel);
        StereoBuffer output(kFrames);
        lv2.run(input.left.data(), input.right.data(), output.left.data(), output.right.data(), kFrames);
        EXPECT_EQ(firstDifference(reference, output), -1) << "channel " << channel + 1;
    }
}

// A port value between two stored values' units goes to the nearer one, as
// a host that types 10.4 frames expects: an impulse comes out 10 frames
// late (10.6 gives 11; the ends beyond the range give the range's ends).
TEST(Lv2Ports, AValueBetweenTwoStepsGoesToTheNearer) {
    const Edition& e = edition("Pindrel");
    for (const auto& [port, frames] : {std::pair{10.4f, 10}, {10.6f, 11}, {0.3f, 0}, {126.7f, 127}, {500.0f, 127}}) {
        Lv2Plugin fx(world(), e.uri, 44100.0);
        ASSERT_TRUE(fx.loaded());
        fx.setControl("delay", port);
        StereoBuffer buffer(256, 0.0f);
        buffer.left[0] = buffer.right[0] = 1.0f;
        fx.run(buffer.left.data(), buffer.right.data(), buffer.left.data(), buffer.right.data(), 256);
        const auto peak = std::max_element(buffer.left.begin(), buffer.left.end()) - buffer.left.begin();
        EXPECT_EQ(peak, frames) << "delay port " << port;
        EXPECT_EQ(buffer.left[static_cast<size_t>(peak)], 1.0f);
    }
}

}  // namespace
