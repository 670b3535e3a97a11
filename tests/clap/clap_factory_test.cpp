// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// What a host reads before it renders: the entry and its one descriptor,
// the refusals of the factory, the lifecycle, the ports, the parameters and
// their texts, the latency.
#include <gtest/gtest.h>

#include <clap/ext/audio-ports.h>
#include <clap/ext/note-ports.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <set>

#include "clap_test_support.h"
#include "plugin_under_test.h"

class ClapFactory : public ::testing::TestWithParam<std::string> {};

TEST_P(ClapFactory, OneDescriptorWithTheKeysIdentity) {
    const std::string product = GetParam();
    const ClapLibrary& library = clapLibrary(product);
    const clap_plugin_factory_t* factory = library.factory();
    ASSERT_EQ(factory->get_plugin_count(factory), 1u);
    EXPECT_EQ(factory->get_plugin_descriptor(factory, 1), nullptr);
    const clap_plugin_descriptor_t* d = factory->get_plugin_descriptor(factory, 0);
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(clap_version_is_compatible(d->clap_version));
    std::string lower = product;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    EXPECT_EQ(std::string(d->id), "audio.fernwick.suite." + lower);
    EXPECT_EQ(std::string(d->name), startPlugin(product)->effectName());
    EXPECT_STREQ(d->vendor, "Fernwick Audio");
    EXPECT_STRNE(d->version, "");
    EXPECT_STRNE(d->description, "");
    std::set<std::string> features;
    for (const char* const* f = d->features; *f != nullptr; ++f) features.insert(*f);
    EXPECT_TRUE(features.count("audio-effect")) << product;
    EXPECT_TRUE(features.count("stereo")) << product;
    const std::map<std::string, std::string> kind = {{"Tarvel", "filter"},     {"Oskwin", "tremolo"},
                                                     {"Marovex", "chorus"},    {"Kelbrin", "compressor"},
                                                     {"DurnaVell", "utility"}, {"Pindrel", "delay"}};
    ASSERT_TRUE(kind.count(product)) << product;
    EXPECT_TRUE(features.count(kind.at(product))) << product;
    EXPECT_EQ(library.entry().get_factory("clap.no-such-factory"), nullptr);
}

TEST_P(ClapFactory, UnknownIdWrongVersionAndNoHostGiveNoPlugin) {
    const ClapLibrary& library = clapLibrary(GetParam());
    const clap_plugin_factory_t* factory = library.factory();
    ClapHost host;
    const std::string id = library.firstId();
    EXPECT_EQ(factory->create_plugin(factory, host.host(), "audio.fernwick.suite.nothing"), nullptr);
    EXPECT_EQ(factory->create_plugin(factory, host.host(), (id + "x").c_str()), nullptr);
    EXPECT_EQ(factory->create_plugin(factory, host.host(), nullptr), nullptr);
    EXPECT_EQ(factory->create_plugin(factory, nullptr, id.c_str()), nullptr);
    host.setVersion({0, 9, 0});
    EXPECT_EQ(factory->create_plugin(factory, host.host(), id.c_str()), nullptr);
    host.setVersion(CLAP_VERSION);
    ClapInstance plugin(host, library);
    EXPECT_TRUE(plugin.created() && plugin.initialised());
}

// Activated twice at different rates, destroyed once without activation.
TEST_P(ClapFactory, LifecycleInTheOrderTheHeadersGive) {
    ClapHost host;
    {
        ClapInstance never(host, clapLibrary(GetParam()));
        ASSERT_TRUE(never.initialised());
    }
    ClapInstance plugin(host, clapLibrary(GetParam()));
    ASSERT_TRUE(plugin.initialised());
    std::vector<float> l(64, 0.25f), r(64, -0.25f), outL(64), outR(64);
    for (double rate : {44100.0, 96000.0}) {
        ASSERT_TRUE(plugin.activate(rate, 1, 64));
        EXPECT_EQ(plugin.process(l.data(), r.data(), outL.data(), outR.data(), 64), CLAP_PROCESS_CONTINUE);
        plugin.reset();
        plugin.deactivate();
    }
    EXPECT_FALSE(plugin.activate(0.0));
    EXPECT_FALSE(plugin.activate(-48000.0));
    EXPECT_EQ(host.wrongThreadCalls(), 0);
}

TEST_P(ClapFactory, OneStereoPairAndMidiOnlyWhereControllersAre) {
    const std::string product = GetParam();
    ClapHost host;
    ClapInstance plugin(host, clapLibrary(product));
    const auto* audio = plugin.extension<clap_plugin_audio_ports_t>(CLAP_EXT_AUDIO_PORTS);
    ASSERT_NE(audio, nullptr);
    for (bool input : {true, false}) {
        ASSERT_EQ(audio->count(plugin.get(), input), 1u);
        clap_audio_port_info_t info{};
        ASSERT_TRUE(audio->get(plugin.get(), 0, input, &info));
        EXPECT_EQ(info.channel_count, 2u);
        EXPECT_TRUE(info.flags & CLAP_AUDIO_PORT_IS_MAIN);
        EXPECT_STREQ(info.port_type, CLAP_PORT_STEREO);
        EXPECT_EQ(info.in_place_pair, info.id);
        EXPECT_FALSE(audio->get(plugin.get(), 1, input, &info));
    }
    const auto* notes = plugin.extension<clap_plugin_note_ports_t>(CLAP_EXT_NOTE_PORTS);
    const bool followsControllers = product == "Tarvel" || product == "Pindrel";
    ASSERT_EQ(notes != nullptr, followsControllers) << product;
    if (notes != nullptr) {
        EXPECT_EQ(notes->count(plugin.get(), true), 1u);
        EXPECT_EQ(notes->count(plugin.get(), false), 0u);
        clap_note_port_info_t info{};
        ASSERT_TRUE(notes->get(plugin.get(), 0, true, &info));
        EXPECT_TRUE(info.supported_dialects & CLAP_NOTE_DIALECT_MIDI);
        EXPECT_EQ(info.preferred_dialect, static_cast<uint32_t>(CLAP_NOTE_DIALECT_MIDI));
    }
}

// One parameter per VST 2.x row with its name, the stored value 0..1 and
// program 0's value as the default, then the bypass; the texts are the
// VST 2.x edition's display and label, and go back to the value.
TEST_P(ClapFactory, ParametersAreTheRowsAndTheBypass) {
    const std::string product = GetParam();
    ClapHost host;
    ClapInstance plugin(host, clapLibrary(product));
    auto vst2 = startPlugin(product);
    const auto rows = static_cast<uint32_t>(vst2->effect()->numParams);
    ASSERT_EQ(plugin.paramCount(), rows + 1);
    std::set<clap_id> ids;
    for (uint32_t i = 0; i < rows; ++i) {
        clap_param_info_t info{};
        ASSERT_TRUE(plugin.paramInfo(i, info));
        ids.insert(info.id);
        EXPECT_EQ(info.id, i);
        EXPECT_EQ(std::string(info.name), vst2->paramName(int32_t(i)));
        EXPECT_EQ(info.min_value, 0.0);
        EXPECT_EQ(info.max_value, 1.0);
        EXPECT_EQ(info.default_value, vst2->getParameter(int32_t(i)));
        EXPECT_FALSE(info.flags & CLAP_PARAM_IS_BYPASS);
        for (float value : {0.0f, 0.3f, 0.5f, 1.0f}) {
            vst2->setParameter(int32_t(i), value);
            std::string text;
            ASSERT_TRUE(plugin.valueToText(info.id, value, text));
            const std::string label = vst2->paramLabel(int32_t(i));
            EXPECT_EQ(text,
                      label.empty() ? vst2->paramDisplay(int32_t(i)) : vst2->paramDisplay(int32_t(i)) + " " + label);
            // Every text the plug-in shows reads back as a stored value.
            double back = -1.0;
            ASSERT_TRUE(plugin.textToValue(info.id, text, back)) << text;
            EXPECT_GE(back, 0.0);
            EXPECT_LE(back, 1.0);
        }
    }
    clap_param_info_t bypass{};
    ASSERT_TRUE(plugin.paramInfo(rows, bypass));
    EXPECT_TRUE(bypass.flags & CLAP_PARAM_IS_BYPASS);
    EXPECT_TRUE(bypass.flags & CLAP_PARAM_IS_STEPPED);
    EXPECT_EQ(bypass.default_value, 0.0);
    EXPECT_FALSE(ids.count(bypass.id));
    std::string text;
    ASSERT_TRUE(plugin.valueToText(bypass.id, 1.0, text));
    double back = 0.0;
    ASSERT_TRUE(plugin.textToValue(bypass.id, text, back));
    EXPECT_EQ(back, 1.0);
    clap_param_info_t none{};
    EXPECT_FALSE(plugin.paramInfo(rows + 1, none));
    double value = 0.0;
    EXPECT_FALSE(plugin.paramValue(rows + 7, value));
    EXPECT_FALSE(plugin.valueToText(rows + 7, 0.5, text));
    EXPECT_FALSE(plugin.textToValue(0, "no such text", back));
    EXPECT_EQ(plugin.latency(), static_cast<uint32_t>(vst2->effect()->initialDelay));
}

INSTANTIATE_TEST_SUITE_P(Clap, ClapFactory, ::testing::ValuesIn(clapProducts()),
                         [](const auto& info) { return info.param; });

// A typed "20 dB" reaches the body as the stored value whose unit is
// nearest 20 dB (Kelbrin's input gain, (v - 0.5) 60 dB), as the VST 2.x
// edition shows it.
TEST(ClapTexts, TypedUnitsGoThroughTheRowsInverse) {
    ClapHost host;
    ClapInstance plugin(host, clapLibrary("Kelbrin"));
    double value = 0.0;
    ASSERT_TRUE(plugin.textToValue(0, "20 dB", value));
    EXPECT_NEAR((static_cast<float>(value) - 0.5f) * 60.0f, 20.0f, 3e-6f);
    std::string text;
    ASSERT_TRUE(plugin.valueToText(0, value, text));
    EXPECT_EQ(text, "20.0 dB");
}
