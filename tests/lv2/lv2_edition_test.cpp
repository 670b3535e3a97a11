// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// The LV2 edition renders, bit for bit, what the VST 2.x edition renders
// for the same settings: every factory program, the extremes and seeded
// random settings, at 44.1, 48 and 96 kHz, in blocks of 1, 256 and 173
// frames, with separate and shared buffers; MIDI control changes reach
// the same parameters; latency is reported as the VST 2.x edition reports
// it.
#include <gtest/gtest.h>

#include <lilv/lilv.h>
#include <lv2/presets/presets.h>

#include <cstring>
#include <limits>
#include <ostream>
#include <random>
#include <set>
#include <string>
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

StereoBuffer testSignal() { return sweepOverNoise(kFrames); }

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

// The first frame where two renders differ in any bit, or -1.
int32_t firstDifference(const StereoBuffer& a, const StereoBuffer& b) {
    if (a.frames() != b.frames()) return 0;
    for (size_t i = 0; i < a.frames(); ++i) {
        if (std::memcmp(&a.left[i], &b.left[i], sizeof(float)) != 0 ||
            std::memcmp(&a.right[i], &b.right[i], sizeof(float)) != 0)
            return static_cast<int32_t>(i);
    }
    return -1;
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

}  // namespace
