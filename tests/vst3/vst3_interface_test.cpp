// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// What a host reads from the VST3 edition and how it answers: the factory
// and its class (the ID by the format's published VST 2.x migration rule),
// buses and arrangements, parameters against the VST 2.x edition's names,
// labels and displays, the program list, the MIDI mapping, the state, and
// hostile input.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <map>
#include <set>

#include "plugin_under_test.h"
#include "signals.h"
#include "vst3_fixtures.h"

namespace {

class Vst3Interface : public ::testing::TestWithParam<std::string> {
protected:
    const std::string& product() const { return GetParam(); }
};

std::string narrow(const char* text, size_t capacity) { return std::string(text, strnlen(text, capacity)); }

// The class ID by the rule as the format's documentation writes it: the
// text "%06X" of 'V'<<16|'S'<<8|'T', "%08X" of the VST 2.x unique ID, and
// "%02X" of each of the first nine bytes of the lower-case effect name (0
// past its end), read as 16 bytes; on Windows the first three fields are
// stored in COM's byte order.
std::string publishedRuleText(int32_t uniqueId, const std::string& effectName) {
    char text[40];
    std::snprintf(text, sizeof(text), "%06X%08X", ('V' << 16) | ('S' << 8) | 'T', static_cast<uint32_t>(uniqueId));
    std::string out = text;
    for (size_t i = 0; i < 9; ++i) {
        const int c = i < effectName.size() ? std::tolower(static_cast<unsigned char>(effectName[i])) : 0;
        std::snprintf(text, sizeof(text), "%02X", c);
        out += text;
    }
    return out;
}

std::string tuidText(const v3_tuid id) {
    uint8_t bytes[16];
    std::memcpy(bytes, id, 16);
#if defined(_WIN32)
    std::swap(bytes[0], bytes[3]);
    std::swap(bytes[1], bytes[2]);
    std::swap(bytes[4], bytes[5]);
    std::swap(bytes[6], bytes[7]);
#endif
    std::string out;
    char digits[3];
    for (uint8_t b : bytes) {
        std::snprintf(digits, sizeof(digits), "%02X", b);
        out += digits;
    }
    return out;
}

// Two display texts that stand for the same value: the same name, or
// numbers no further apart than the last digit shown.
void expectShownAlike(const std::string& shown, const std::string& expected) {
    char* end = nullptr;
    const double number = std::strtod(expected.c_str(), &end);
    const bool numeric = !expected.empty() && *end == '\0';
    if (!numeric) {
        EXPECT_EQ(shown, expected);
        return;
    }
    const size_t point = expected.find('.');
    const double digit = point == std::string::npos ? 1.0 : std::pow(10.0, -double(expected.size() - point - 1));
    EXPECT_LE(std::fabs(std::strtod(shown.c_str(), nullptr) - number), digit * 1.0001) << shown << " for " << expected;
}

TEST(Vst3ClassIdRule, GivesTheIdWorkedOutByHandForTarvel) {
    // "VST" 565354, 'dwaT' 64776154, "tarvel" 74 61 72 76 65 6C, then 00 00 00.
    EXPECT_EQ(publishedRuleText(0x64776154, "Tarvel"), "5653546477615474617276656C000000");
}

TEST_P(Vst3Interface, TheClassIdFollowsTheVst2MigrationRule) {
    const Vst3Module& module = vst3Module(product());
    ASSERT_TRUE(module.loaded()) << module.error();
    auto vst2 = openPlugin(product());
    v3_tuid id;
    ASSERT_TRUE(module.firstClass(id));
    EXPECT_EQ(tuidText(id), publishedRuleText(vst2->effect()->uniqueID, vst2->effectName()));
}

TEST_P(Vst3Interface, TheFactoryOffersOneAudioEffectClassInEveryVersion) {
    const Vst3Module& module = vst3Module(product());
    ASSERT_TRUE(module.loaded()) << module.error();
    v3_plugin_factory** factory = module.factory();
    auto vst2 = openPlugin(product());

    v3_factory_info info{};
    ASSERT_EQ(v3_cpp_obj(factory)->get_factory_info(factory, &info), V3_OK);
    EXPECT_EQ(narrow(info.vendor, sizeof(info.vendor)), vst2->vendorString());
    ASSERT_EQ(v3_cpp_obj(factory)->num_classes(factory), 1);
    v3_class_info first{};
    ASSERT_EQ(v3_cpp_obj(factory)->get_class_info(factory, 0, &first), V3_OK);
    EXPECT_EQ(narrow(first.category, sizeof(first.category)), "Audio Module Class");
    EXPECT_EQ(narrow(first.name, sizeof(first.name)), vst2->effectName());
    EXPECT_NE(v3_cpp_obj(factory)->get_class_info(factory, 1, &first), V3_OK);

    v3_plugin_factory_2** second = nullptr;
    ASSERT_EQ(v3_cpp_obj_query_interface(factory, v3_plugin_factory_2_iid, &second), V3_OK);
    v3_class_info_2 info2{};
    ASSERT_EQ(v3_cpp_obj(second)->get_class_info_2(second, 0, &info2), V3_OK);
    EXPECT_EQ(std::memcmp(info2.class_id, first.class_id, 16), 0);
    EXPECT_EQ(info2.class_flags, 0u);  // not distributable
    const std::string subcategories = narrow(info2.sub_categories, sizeof(info2.sub_categories));
    EXPECT_EQ(subcategories.rfind("Fx|", 0), 0u) << subcategories;
    // The suite's plug-ins by what each is (a chorus is modulation to the format).
    const std::map<std::string, std::string> kinds = {
        {"Tarvel", "Fx|Filter|Stereo"},    {"Oskwin", "Fx|Modulation|Stereo"}, {"Marovex", "Fx|Modulation|Stereo"},
        {"Kelbrin", "Fx|Dynamics|Stereo"}, {"DurnaVell", "Fx|Spatial|Stereo"}, {"Pindrel", "Fx|Delay|Stereo"}};
    if (kinds.count(product()) == 1) {
        EXPECT_EQ(subcategories, kinds.at(product()));
    }
    EXPECT_EQ(narrow(info2.version, sizeof(info2.version)), SUITE_VERSION);
    v3_cpp_obj_unref(second);

    v3_plugin_factory_3** third = nullptr;
    ASSERT_EQ(v3_cpp_obj_query_interface(factory, v3_plugin_factory_3_iid, &third), V3_OK);
    v3_class_info_3 info3{};
    ASSERT_EQ(v3_cpp_obj(third)->get_class_info_utf16(third, 0, &info3), V3_OK);
    EXPECT_EQ(fromUtf16(info3.name, 64), vst2->effectName());
    EXPECT_EQ(fromUtf16(info3.vendor, 64), vst2->vendorString());
    EXPECT_EQ(narrow(info3.sub_categories, sizeof(info3.sub_categories)), subcategories);
    v3_cpp_obj_unref(third);

    // An unknown class, or an interface the class does not have, gives nothing.
    void* object = &info;
    v3_tuid unknown = {1, 2, 3};
    EXPECT_NE(v3_cpp_obj(factory)->create_instance(factory, unknown, v3_component_iid, &object), V3_OK);
    EXPECT_EQ(object, nullptr);
    object = &info;
    EXPECT_NE(v3_cpp_obj(factory)->create_instance(factory, first.class_id, v3_plugin_factory_iid, &object), V3_OK);
    EXPECT_EQ(object, nullptr);
}

TEST_P(Vst3Interface, OneStereoBusEachWayAndNothingButStereo) {
    Vst3Plugin fx(vst3Module(product()), 48000.0);
    ASSERT_TRUE(fx.ok()) << fx.failure();
    v3_component** component = fx.component();
    auto* c = v3_cpp_obj(component);
    const bool midi = !declaredControllers(product()).empty();
    EXPECT_EQ(c->get_bus_count(component, V3_EVENT, V3_INPUT), midi ? 1 : 0);
    EXPECT_EQ(c->get_bus_count(component, V3_EVENT, V3_OUTPUT), 0);
    for (int32_t direction : {V3_INPUT, V3_OUTPUT}) {
        v3_bus_info bus{};
        ASSERT_EQ(c->get_bus_info(component, V3_AUDIO, direction, 0, &bus), V3_OK);
        EXPECT_EQ(bus.channel_count, 2);
        EXPECT_EQ(bus.bus_type, V3_MAIN);
        EXPECT_NE(bus.flags & V3_DEFAULT_ACTIVE, 0u);
        EXPECT_NE(c->get_bus_info(component, V3_AUDIO, direction, 1, &bus), V3_OK);
    }
    v3_audio_processor** processor = fx.processor();
    auto* p = v3_cpp_obj(processor);
    v3_speaker_arrangement mono = V3_SPEAKER_M, stereo = V3_SPEAKER_L | V3_SPEAKER_R;
    v3_speaker_arrangement surround = stereo | V3_SPEAKER_C | V3_SPEAKER_LFE | V3_SPEAKER_LS | V3_SPEAKER_RS;
    v3_speaker_arrangement two[2] = {stereo, stereo};
    EXPECT_EQ(p->set_bus_arrangements(processor, &mono, 1, &mono, 1), V3_FALSE);
    EXPECT_EQ(p->set_bus_arrangements(processor, &stereo, 1, &mono, 1), V3_FALSE);
    EXPECT_EQ(p->set_bus_arrangements(processor, &surround, 1, &surround, 1), V3_FALSE);
    EXPECT_EQ(p->set_bus_arrangements(processor, two, 2, two, 2), V3_FALSE);
    EXPECT_EQ(p->set_bus_arrangements(processor, nullptr, 0, nullptr, 0), V3_FALSE);
    EXPECT_EQ(p->set_bus_arrangements(processor, &stereo, 1, &stereo, 1), V3_OK);
    v3_speaker_arrangement shown = 0;
    ASSERT_EQ(p->get_bus_arrangement(processor, V3_OUTPUT, 0, &shown), V3_OK);
    EXPECT_EQ(shown, stereo);
    EXPECT_EQ(p->can_process_sample_size(processor, V3_SAMPLE_32), V3_OK);
    EXPECT_EQ(p->can_process_sample_size(processor, V3_SAMPLE_64), V3_FALSE);
    EXPECT_EQ(p->get_latency_samples(processor), static_cast<uint32_t>(openPlugin(product())->effect()->initialDelay));
}

TEST_P(Vst3Interface, ParametersShowTheVst2EditionsNamesLabelsAndDisplays) {
    Vst3Plugin fx(vst3Module(product()), 44100.0);
    ASSERT_TRUE(fx.ok()) << fx.failure();
    auto vst2 = startPlugin(product(), 44100.0f, 512);
    const AEffect* effect = vst2->effect();
    v3_edit_controller** controller = fx.controller();
    auto* c = v3_cpp_obj(controller);
    const int32_t programs = effect->numPrograms;
    const auto controllers = static_cast<int32_t>(declaredControllers(product()).size());
    ASSERT_EQ(c->get_parameter_count(controller), effect->numParams + 1 + (programs > 1 ? 1 : 0) + controllers);

    std::set<uint32_t> ids;
    int32_t bypasses = 0, programChanges = 0, hidden = 0;
    for (int32_t i = 0; i < c->get_parameter_count(controller); ++i) {
        v3_param_info info{};
        ASSERT_EQ(c->get_parameter_info(controller, i, &info), V3_OK);
        EXPECT_TRUE(ids.insert(info.param_id).second) << "ID " << info.param_id << " twice";
        bypasses += (info.flags & V3_PARAM_IS_BYPASS) != 0;
        hidden += (info.flags & V3_PARAM_IS_HIDDEN) != 0;
        if ((info.flags & V3_PARAM_PROGRAM_CHANGE) != 0) {
            ++programChanges;
            EXPECT_EQ(info.step_count, programs - 1);
        }
    }
    EXPECT_EQ(bypasses, 1);
    EXPECT_EQ(programChanges, programs > 1 ? 1 : 0);
    EXPECT_EQ(hidden, controllers);

    std::vector<float> defaults;  // program 0's, before any change is stored in it
    for (int32_t row = 0; row < effect->numParams; ++row) defaults.push_back(vst2->getParameter(row));
    for (int32_t row = 0; row < effect->numParams; ++row) {
        SCOPED_TRACE("parameter " + std::to_string(row));
        v3_param_info info{};
        ASSERT_TRUE(fx.parameterInfo(static_cast<uint32_t>(row), info));  // the ID is the VST 2.x index
        EXPECT_EQ(fromUtf16(info.title, 128), vst2->paramName(row));
        EXPECT_EQ(fromUtf16(info.units, 128), vst2->paramLabel(row));
        EXPECT_NE(info.flags & V3_PARAM_CAN_AUTOMATE, 0);
        EXPECT_EQ(info.default_normalised_value, defaults[static_cast<size_t>(row)]);
        for (double v : {0.0, 0.25, 0.5, 0.77, 1.0}) {
            vst2->setParameter(row, static_cast<float>(v));
            const std::string text = fx.text(info.param_id, v);
            EXPECT_EQ(text, vst2->paramDisplay(row)) << "at " << v;
            // The text goes back to a value shown the same (a number within
            // its last shown digit: a display that cuts digits shows the
            // exact value of "76" as 75); a continuous parameter's plain
            // value goes back to its value.
            std::vector<int16_t> wide(text.begin(), text.end());
            wide.push_back(0);
            double back = -1.0;
            ASSERT_EQ(c->get_parameter_value_for_string(controller, info.param_id, wide.data(), &back), V3_OK) << text;
            expectShownAlike(fx.text(info.param_id, back), text);
            if (info.step_count == 0) {
                const double plain = c->normalised_parameter_to_plain(controller, info.param_id, v);
                EXPECT_EQ(fx.text(info.param_id, c->plain_parameter_to_normalised(controller, info.param_id, plain)),
                          text);
            }
        }
        // Each step of a stepped parameter is another of its values, and
        // its plain value is the step's number.
        std::set<std::string> stepTexts;
        for (int32_t k = 0; k <= info.step_count && info.step_count > 0; ++k) {
            const double step = double(k) / info.step_count;
            stepTexts.insert(fx.text(info.param_id, step));
            EXPECT_EQ(c->normalised_parameter_to_plain(controller, info.param_id, step), k);
            EXPECT_EQ(c->plain_parameter_to_normalised(controller, info.param_id, k), step);
        }
        if (info.step_count > 0) {
            EXPECT_EQ(stepTexts.size(), static_cast<size_t>(info.step_count + 1));
        }
    }
}

TEST_P(Vst3Interface, TheProgramListHoldsTheFactoryPrograms) {
    Vst3Plugin fx(vst3Module(product()), 44100.0);
    ASSERT_TRUE(fx.ok()) << fx.failure();
    auto vst2 = openPlugin(product());
    const int32_t programs = vst2->effect()->numPrograms;
    auto** units = static_cast<v3_unit_information**>(fx.query(v3_unit_information_iid));
    ASSERT_NE(units, nullptr);
    auto* u = v3_cpp_obj(units);
    ASSERT_EQ(u->get_unit_count(units), 1);
    v3_unit_info root{};
    ASSERT_EQ(u->get_unit_info(units, 0, &root), V3_OK);
    EXPECT_EQ(root.id, 0);
    EXPECT_EQ(root.parent_unit_id, -1);
    ASSERT_EQ(u->get_program_list_count(units), 1);
    v3_program_list_info list{};
    ASSERT_EQ(u->get_program_list_info(units, 0, &list), V3_OK);
    EXPECT_EQ(root.program_list_id, list.id);
    ASSERT_EQ(list.programCount, programs);
    for (int32_t p = 0; p < programs; ++p) {
        v3_str_128 name{};
        ASSERT_EQ(u->get_program_name(units, list.id, p, name), V3_OK);
        EXPECT_EQ(fromUtf16(name, 128), vst2->programNameIndexed(p));
    }
    v3_str_128 name{};
    EXPECT_NE(u->get_program_name(units, list.id, programs, name), V3_OK);

    // Choosing a program on the controller shows its values; the processor,
    // given the change at an offset, reports the values it loads there.
    const uint32_t programChange = parameterWithFlag(product(), V3_PARAM_PROGRAM_CHANGE);
    v3_edit_controller** controller = fx.controller();
    const int32_t last = programs - 1;
    ASSERT_EQ(v3_cpp_obj(controller)->set_parameter_normalised(controller, programChange, 1.0), V3_OK);
    EXPECT_EQ(v3_cpp_obj(controller)->get_parameter_normalised(controller, programChange), 1.0);
    EXPECT_TRUE(fx.restarts().empty());  // nothing called back into the host from inside its call
    vst2->setProgram(last);
    StereoBuffer buffer(256);
    HostParameterChanges reported;
    ASSERT_EQ(fx.process(buffer.left.data(), buffer.right.data(), buffer.left.data(), buffer.right.data(), 256,
                         {{programChange, 100, 1.0}}, &reported),
              V3_OK);
    for (int32_t row = 0; row < vst2->effect()->numParams; ++row) {
        const auto id = static_cast<uint32_t>(row);
        EXPECT_EQ(v3_cpp_obj(controller)->get_parameter_normalised(controller, id), vst2->getParameter(row));
        const auto points = reported.pointsOf(id);
        ASSERT_EQ(points.size(), 1u) << "row " << row;
        EXPECT_EQ(points[0].first, 100);
        EXPECT_EQ(points[0].second, vst2->getParameter(row));
    }
}

// The controllers the rows follow are mapped, on every channel, to hidden
// parameters; a control change through them renders as the VST 2.x
// edition's MIDI event, at its offset, and sets the row's stored value to
// what the VST 2.x edition stores.
TEST_P(Vst3Interface, TheMidiMappingDrivesTheRowsControllers) {
    Vst3Plugin fx(vst3Module(product()), 44100.0, 256);
    ASSERT_TRUE(fx.ok()) << fx.failure();
    const std::vector<DeclaredController> declared = declaredControllers(product());
    auto** mapping = static_cast<v3_midi_mapping**>(fx.query(v3_midi_mapping_iid));
    if (declared.empty()) {
        EXPECT_EQ(mapping, nullptr);
        return;
    }
    ASSERT_NE(mapping, nullptr);
    auto* m = v3_cpp_obj(mapping);
    std::set<int> followed;
    for (const DeclaredController& d : declared) followed.insert(d.controller);
    for (int cc = 0; cc < 128; ++cc) {
        v3_param_id id = 0;
        const v3_result answer =
            m->get_midi_controller_assignment(mapping, 0, static_cast<int16_t>(cc % 16), static_cast<int16_t>(cc), &id);
        EXPECT_EQ(answer == V3_OK, followed.count(cc) == 1) << "controller " << cc;
    }
    v3_param_id id = 0;
    EXPECT_NE(m->get_midi_controller_assignment(mapping, 1, 0, static_cast<int16_t>(declared[0].controller), &id),
              V3_OK);

    const StereoBuffer input = testSignal();
    const Setting setting = settingsFor(product()).front();
    for (const DeclaredController& d : declared) {
        SCOPED_TRACE("controller " + std::to_string(d.controller));
        ASSERT_EQ(m->get_midi_controller_assignment(mapping, 0, 9, static_cast<int16_t>(d.controller), &id), V3_OK);
        v3_param_info info{};
        ASSERT_TRUE(fx.parameterInfo(id, info));
        EXPECT_NE(info.flags & V3_PARAM_IS_HIDDEN, 0);
        for (int value = 0; value < 128; ++value) {  // every value: the row's own mapping, not value / 127
            // The VST 2.x edition: the event before the block that starts at the offset.
            auto vst2 = startPlugin(product(), 44100.0f, 256);
            for (size_t i = 0; i < setting.values.size(); ++i)
                vst2->setParameter(static_cast<int32_t>(i), setting.values[i]);
            StereoBuffer expected(input.frames());
            constexpr int32_t kAt = 700;
            vst2->processReplacing(input.left.data(), input.right.data(), expected.left.data(), expected.right.data(),
                                   kAt);
            vst2->sendMidi({{0xB9, static_cast<uint8_t>(d.controller), static_cast<uint8_t>(value)}});
            vst2->processReplacing(&input.left[kAt], &input.right[kAt], &expected.left[kAt], &expected.right[kAt],
                                   kSignalFrames - kAt);
            const StereoBuffer rendered =
                renderVst3(product(), 44100.0f, 256, false, setting.values, input, {{id, kAt, value / 127.0}});
            EXPECT_EQ(firstDifference(expected, rendered), -1) << "value " << value;
            // The row's new value is reported at the offset, as the VST 2.x
            // edition stores it.
            Vst3Plugin one(vst3Module(product()), 44100.0, 256);
            HostParameterChanges reported;
            StereoBuffer buffer(256);
            ASSERT_EQ(one.process(buffer.left.data(), buffer.right.data(), buffer.left.data(), buffer.right.data(), 256,
                                  {{id, 33, value / 127.0}}, &reported),
                      V3_OK);
            const auto points = reported.pointsOf(static_cast<uint32_t>(d.parameter));
            ASSERT_EQ(points.size(), 1u);
            EXPECT_EQ(points[0].first, 33);
            EXPECT_EQ(points[0].second, vst2->getParameter(d.parameter));
        }
    }
}

// The component's state, loaded into a fresh instance, renders the same
// samples as the setting it was saved from; the controller shows its
// values; the same bytes come back out.
TEST_P(Vst3Interface, StateRoundTripRendersTheSameSamples) {
    const StereoBuffer input = testSignal();
    for (const Setting& setting : settingsFor(product())) {
        SCOPED_TRACE(setting.name);
        std::vector<uint8_t> saved;
        {
            Vst3Plugin source(vst3Module(product()), 48000.0, 256);
            ASSERT_TRUE(source.ok());
            std::vector<QueuePoint> points;
            for (size_t i = 0; i < setting.values.size(); ++i)
                points.push_back({static_cast<uint32_t>(i), 0, setting.values[i]});
            StereoBuffer scratch(64);
            source.process(input.left.data(), input.right.data(), scratch.left.data(), scratch.right.data(), 64,
                           points);
            saved = source.state();
        }
        ASSERT_FALSE(saved.empty());
        Vst3Plugin loaded(vst3Module(product()), 48000.0, 256);
        ASSERT_TRUE(loaded.ok());
        ASSERT_EQ(loaded.setState(saved), V3_OK);
        ASSERT_EQ(loaded.setControllerState(saved), V3_OK);
        EXPECT_EQ(loaded.state(), saved);
        for (size_t i = 0; i < setting.values.size(); ++i) {
            EXPECT_EQ(v3_cpp_obj(loaded.controller())
                          ->get_parameter_normalised(loaded.controller(), static_cast<uint32_t>(i)),
                      setting.values[i]);
        }
        StereoBuffer output(input.frames());
        for (int32_t done = 0; done < kSignalFrames; done += 256) {
            const int32_t n = std::min(256, kSignalFrames - done);
            const auto at = static_cast<size_t>(done);
            loaded.process(&input.left[at], &input.right[at], &output.left[at], &output.right[at], n);
        }
        EXPECT_EQ(firstDifference(renderVst3(product(), 48000.0f, 256, false, setting.values, input), output), -1);
    }
}

// Bytes that are no state of this plug-in are refused, and the instance
// renders and saves as it did.
TEST_P(Vst3Interface, BadStateIsRefusedWithTheInstanceUntouched) {
    const StereoBuffer input = testSignal(512);
    const Setting setting = settingsFor(product()).back();
    Vst3Plugin fx(vst3Module(product()), 44100.0, 512);
    ASSERT_TRUE(fx.ok());
    std::vector<QueuePoint> points;
    for (size_t i = 0; i < setting.values.size(); ++i)
        points.push_back({static_cast<uint32_t>(i), 0, setting.values[i]});
    StereoBuffer scratch(1);
    fx.process(input.left.data(), input.right.data(), scratch.left.data(), scratch.right.data(), 0, points);
    const std::vector<uint8_t> good = fx.state();
    ASSERT_FALSE(good.empty());
    v3_edit_controller** controller = fx.controller();
    auto shownValues = [&] {
        std::vector<double> shown;
        for (int32_t i = 0; i < v3_cpp_obj(controller)->get_parameter_count(controller); ++i) {
            v3_param_info info{};
            v3_cpp_obj(controller)->get_parameter_info(controller, i, &info);
            shown.push_back(v3_cpp_obj(controller)->get_parameter_normalised(controller, info.param_id));
        }
        return shown;
    };
    const std::vector<double> shownBefore = shownValues();

    std::vector<std::vector<uint8_t>> bad;
    for (size_t n = 0; n < good.size(); ++n)
        bad.emplace_back(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(n));
    std::vector<uint8_t> longer = good;
    longer.push_back(0);
    bad.push_back(longer);
    std::vector<uint8_t> garbage(good.size());
    for (size_t i = 0; i < garbage.size(); ++i) garbage[i] = static_cast<uint8_t>(i * 37 + 11);
    bad.push_back(garbage);
    for (const std::string& other : vst3Products()) {
        if (other == product()) continue;
        Vst3Plugin foreign(vst3Module(other), 44100.0);
        bad.push_back(foreign.state());
    }
    for (size_t b = 0; b < bad.size(); ++b) {
        EXPECT_NE(fx.setState(bad[b]), V3_OK) << "bad state " << b << " of " << bad[b].size() << " bytes";
        EXPECT_NE(fx.setControllerState(bad[b]), V3_OK) << "bad state " << b;
    }
    EXPECT_EQ(fx.state(), good);
    EXPECT_EQ(shownValues(), shownBefore);
    StereoBuffer output(512);
    fx.process(input.left.data(), input.right.data(), output.left.data(), output.right.data(), 512);
    EXPECT_EQ(firstDifference(renderVst2(product(), 44100.0f, 512, setting.values, input), output), -1);
}

// Values no host should send, offsets outside the block, unknown IDs, blocks
// of no frames, missing buffers and 64-bit requests: the outputs stay
// finite and the plug-in keeps rendering.
TEST_P(Vst3Interface, HostileValuesLeaveTheOutputsFinite) {
    Vst3Plugin fx(vst3Module(product()), 44100.0, 256);
    ASSERT_TRUE(fx.ok());
    v3_edit_controller** controller = fx.controller();
    std::vector<uint32_t> ids = {999999u, 0xFFFFFFFFu};
    for (int32_t i = 0; i < v3_cpp_obj(controller)->get_parameter_count(controller); ++i) {
        v3_param_info info{};
        v3_cpp_obj(controller)->get_parameter_info(controller, i, &info);
        ids.push_back(info.param_id);
    }
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const StereoBuffer input = testSignal(256);
    StereoBuffer output(256);
    int round = 0;
    for (double value : {nan, inf, -inf, -1.0, 2.0, 1e300, 0.0, 1.0, 0.5}) {
        std::vector<QueuePoint> points;
        for (uint32_t id : ids) {
            points.push_back({id, -5, value});
            points.push_back({id, 100, value});
            points.push_back({id, 50, 1.0 - value});  // out of order
            points.push_back({id, 1 << 30, value});
        }
        EXPECT_EQ(fx.process(input.left.data(), input.right.data(), output.left.data(), output.right.data(),
                             round++ % 2 == 0 ? 256 : 0, points),
                  V3_OK);
        for (size_t i = 0; i < 256; ++i) ASSERT_TRUE(std::isfinite(output.left[i]) && std::isfinite(output.right[i]));
        EXPECT_EQ(v3_cpp_obj(controller)->set_parameter_normalised(controller, ids.back(), value),
                  std::isnan(value) ? V3_INVALID_ARG : V3_OK);
        v3_str_128 text{};
        v3_cpp_obj(controller)->get_parameter_string_for_value(controller, ids.back(), value, text);
        EXPECT_TRUE(
            std::isfinite(v3_cpp_obj(controller)->normalised_parameter_to_plain(controller, ids.back(), value)));
    }
    EXPECT_EQ(v3_cpp_obj(fx.processor())->process(fx.processor(), nullptr), V3_INVALID_ARG);
    v3_process_data data{};
    data.symbolic_sample_size = V3_SAMPLE_32;
    data.nframes = 256;
    EXPECT_EQ(fx.process(data), V3_OK);  // no buses, no queues
    float* none[2] = {nullptr, nullptr};
    v3_audio_bus_buffers empty{};
    empty.num_channels = 2;
    empty.channel_buffers_32 = none;
    data.num_input_buses = data.num_output_buses = 1;
    data.inputs = data.outputs = &empty;
    EXPECT_EQ(fx.process(data), V3_OK);  // channels not given
    data.symbolic_sample_size = V3_SAMPLE_64;
    EXPECT_NE(fx.process(data), V3_OK);
    v3_process_setup setup{V3_REALTIME, V3_SAMPLE_64, 256, 44100.0};
    EXPECT_NE(v3_cpp_obj(fx.processor())->setup_processing(fx.processor(), &setup), V3_OK);
    for (double rate : {0.0, -1.0, nan}) {
        setup = {V3_REALTIME, V3_SAMPLE_32, 256, rate};
        EXPECT_NE(v3_cpp_obj(fx.processor())->setup_processing(fx.processor(), &setup), V3_OK);
    }
    EXPECT_EQ(fx.process(input.left.data(), input.right.data(), output.left.data(), output.right.data(), 256), V3_OK);
    for (size_t i = 0; i < 256; ++i) ASSERT_TRUE(std::isfinite(output.left[i]) && std::isfinite(output.right[i]));
}

INSTANTIATE_TEST_SUITE_P(Vst3, Vst3Interface, ::testing::ValuesIn(vst3Products()));

}  // namespace
