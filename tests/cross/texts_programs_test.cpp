// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// Names, labels, value texts, factory programs and MIDI control of each built
// plug-in, through the descriptor as a host drives it.
#include <gtest/gtest.h>

#include <clocale>
#include <cstring>

#include "deliverables.h"
#include "plugin_under_test.h"
#include "product_param.h"
#include "vendor.h"

namespace {

// A host buffer pre-filled with a marker, so "writes nothing" is visible.
struct MarkedText {
    char bytes[64];
    MarkedText() {
        std::memset(bytes, '#', sizeof bytes);
        bytes[sizeof bytes - 1] = '\0';
    }
    bool untouched() const {
        for (size_t i = 0; i + 1 < sizeof bytes; ++i)
            if (bytes[i] != '#') return false;
        return true;
    }
};

std::string queried(PluginInstance& plugin, int32_t opcode, int32_t index, MarkedText& text) {
    plugin.dispatch(opcode, index, 0, text.bytes);
    return std::string(text.bytes, strnlen(text.bytes, sizeof text.bytes));
}

using Texts = ProductTest;

TEST_P(Texts, IdentityStrings) {
    auto plugin = startPlugin(GetParam());
    ASSERT_TRUE(plugin);
    EXPECT_EQ(plugin->effectName(), deliverable().effectName);
    EXPECT_EQ(plugin->productString(), deliverable().effectName);
    EXPECT_EQ(plugin->vendorString(), kVendorText);
    EXPECT_EQ(plugin->dispatch(effGetPlugCategory), kPlugCategEffect);
    // Framework answers every plug-in keeps.
    EXPECT_EQ(plugin->dispatch(effKeysRequired), 1);
    EXPECT_EQ(plugin->dispatch(effGetVendorVersion), 0);
    EXPECT_EQ(plugin->dispatch(effIdentify), 0x4e764566);
    void* chunk = nullptr;
    EXPECT_EQ(plugin->dispatch(effGetChunk, 0, 0, &chunk), 0);
    EXPECT_EQ(plugin->dispatch(effGetProgram), 0);
    EXPECT_EQ(plugin->dispatch(effGetNumProgramCategories), 1);
    // The plug-ins that follow MIDI controllers say they take MIDI events;
    // every other keyword is answered no.
    const intptr_t takesMidi = deliverable().controllers.empty() ? 0 : 1;
    EXPECT_EQ(plugin->dispatch(effCanDo, 0, 0, const_cast<char*>("receiveVstMidiEvent")), takesMidi);
    EXPECT_EQ(plugin->dispatch(effCanDo, 0, 0, const_cast<char*>("receiveVstEvents")), takesMidi);
    for (const char* other : {"sendVstEvents", "sendVstMidiEvent", "receiveVstTimeInfo", "bypass", "", "x"})
        EXPECT_EQ(plugin->dispatch(effCanDo, 0, 0, const_cast<char*>(other)), 0) << other;
}

TEST_P(Texts, ParameterNamesAndLabels) {
    const ExpectedDeliverable& expected = deliverable();
    auto plugin = startPlugin(expected.product);
    ASSERT_TRUE(plugin);
    for (size_t i = 0; i < expected.paramNames.size(); ++i) {
        SCOPED_TRACE("parameter " + std::to_string(i));
        const auto index = static_cast<int32_t>(i);
        EXPECT_EQ(plugin->paramName(index), expected.paramNames[i]);
        MarkedText label;
        const std::string written = queried(*plugin, effGetParamLabel, index, label);
        if (expected.paramLabels[i] == nullptr)
            EXPECT_TRUE(label.untouched()) << "label written: \"" << written << "\"";
        else
            EXPECT_EQ(written, expected.paramLabels[i]);
    }
    // One past the last parameter: no name, no value text.
    const auto past = static_cast<int32_t>(expected.paramNames.size());
    MarkedText name, display;
    queried(*plugin, effGetParamName, past, name);
    queried(*plugin, effGetParamDisplay, past, display);
    EXPECT_TRUE(name.untouched());
    EXPECT_TRUE(display.untouched());
}

void expectDisplays(const ExpectedDeliverable& expected) {
    auto plugin = startPlugin(expected.product, 44100.0f);
    ASSERT_TRUE(plugin);
    for (const DisplayCase& c : expected.displays) {
        plugin->setParameter(c.index, c.value);
        EXPECT_EQ(plugin->paramDisplay(c.index), c.text) << "parameter " << c.index << " at " << c.value;
    }
}

TEST_P(Texts, ValueTexts) { expectDisplays(deliverable()); }

// The texts that depend on the sample rate follow the rate the instance
// runs at: a host's rate beyond the range shows as the range's end.
TEST_P(Texts, ValueTextsAtTheRatesAHostSets) {
    const ExpectedDeliverable& expected = deliverable();
    if (expected.rateDisplays.empty()) GTEST_SKIP() << expected.product << " has no rate-bound text";
    for (const RateDisplayCase& c : expected.rateDisplays) {
        auto plugin = startPlugin(expected.product, c.rate);
        ASSERT_TRUE(plugin);
        plugin->setParameter(c.index, c.value);
        EXPECT_EQ(plugin->paramDisplay(c.index), c.text)
            << "parameter " << c.index << " at " << c.value << ", " << c.rate << " Hz";
    }
}

// Host texts use '.' whatever locale the host process runs in.
TEST_P(Texts, ValueTextsInACommaLocale) {
    const std::string saved = std::setlocale(LC_ALL, nullptr);
    bool comma = false;
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "German_Germany.1252", "German", "deu"}) {
        if (std::setlocale(LC_ALL, name) && std::strcmp(std::localeconv()->decimal_point, ",") == 0) {
            comma = true;
            break;
        }
    }
    if (!comma) {
        std::setlocale(LC_ALL, saved.c_str());
        GTEST_SKIP() << "no comma locale installed";
    }
    expectDisplays(deliverable());
    std::setlocale(LC_ALL, saved.c_str());
}

using Programs = ProductTest;

TEST_P(Programs, FactoryNamesByIndex) {
    const ExpectedDeliverable& expected = deliverable();
    auto plugin = openPlugin(expected.product);
    ASSERT_TRUE(plugin);
    for (size_t p = 0; p < expected.programs.size(); ++p) {
        bool answered = false;
        EXPECT_EQ(plugin->programNameIndexed(static_cast<int32_t>(p), &answered), expected.programs[p].name);
        EXPECT_TRUE(answered) << "program " << p;
    }
    bool answered = true;
    MarkedText past;
    EXPECT_EQ(plugin->dispatch(effGetProgramNameIndexed, static_cast<int32_t>(expected.programs.size()), 0, past.bytes),
              0);
    EXPECT_TRUE(past.untouched());
    plugin->programNameIndexed(-1, &answered);
    EXPECT_FALSE(answered);
}

TEST_P(Programs, SelectingAProgramAppliesItsValues) {
    const ExpectedDeliverable& expected = deliverable();
    auto plugin = startPlugin(expected.product);
    ASSERT_TRUE(plugin);
    EXPECT_EQ(plugin->program(), 0);
    // Walk backwards so every selection changes the program.
    for (size_t p = expected.programs.size(); p-- > 0;) {
        SCOPED_TRACE("program " + std::to_string(p));
        plugin->setProgram(static_cast<int32_t>(p));
        EXPECT_EQ(plugin->program(), static_cast<int32_t>(p));
        EXPECT_EQ(plugin->programName(), expected.programs[p].name);
        for (size_t i = 0; i < expected.programs[p].values.size(); ++i)
            EXPECT_EQ(plugin->getParameter(static_cast<int32_t>(i)), expected.programs[p].values[i]) << "param " << i;
    }
    // A program number past the bank is ignored.
    plugin->setProgram(static_cast<int32_t>(expected.programs.size()));
    EXPECT_EQ(plugin->program(), 0);
}

// Program 0 edited and renamed, then the last program selected (program 0
// itself where it is the only one) and program 0 again.
TEST_P(Programs, EditsAndNamesStayWithTheirProgram) {
    const ExpectedDeliverable& expected = deliverable();
    auto plugin = startPlugin(expected.product);
    ASSERT_TRUE(plugin);
    const int32_t last = static_cast<int32_t>(expected.paramNames.size()) - 1;
    plugin->setParameter(last, 0.625f);
    char name[kProgramNameSize] = "Edited";
    plugin->dispatch(effSetProgramName, 0, 0, name);
    const size_t other = expected.programs.size() - 1;
    plugin->setProgram(static_cast<int32_t>(other));
    if (other > 0) {
        EXPECT_EQ(plugin->getParameter(last), expected.programs[other].values[static_cast<size_t>(last)]);
        EXPECT_EQ(plugin->programName(), expected.programs[other].name);
    }
    plugin->setProgram(0);
    EXPECT_EQ(plugin->getParameter(last), 0.625f);
    EXPECT_EQ(plugin->programName(), "Edited");
    EXPECT_EQ(plugin->programNameIndexed(0), "Edited");
}

// The event list's layout differs between pointer widths.
TEST_P(Programs, MidiControllersMoveTheirParameters) {
    const ExpectedDeliverable& expected = deliverable();
    if (expected.controllers.empty()) GTEST_SKIP() << expected.product << " follows no controller";
    auto plugin = startPlugin(expected.product);
    ASSERT_TRUE(plugin);
    for (const ControllerCase& c : expected.controllers) {
        plugin->setParameter(c.index, 0.5f);
        // Last message of the list wins; a note-on and another controller change nothing.
        EXPECT_EQ(plugin->sendMidi({{0x90, 60, 100},
                                    {0xB3, static_cast<uint8_t>(c.controller), 1},
                                    {0xB0, 7, 5},
                                    {0xBF, static_cast<uint8_t>(c.controller), static_cast<uint8_t>(c.value)}}),
                  1);
        EXPECT_EQ(plugin->getParameter(c.index), c.expected) << "controller " << c.controller << " value " << c.value;
    }
}

INSTANTIATE_BUILT_PRODUCTS(Texts);
INSTANTIATE_BUILT_PRODUCTS(Programs);

}  // namespace
