// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// The command-line texts plughost takes apart: --cc, --set and display numbers.
#include <gtest/gtest.h>

#include <cmath>

#include "control_change_option.h"
#include "host_error.h"
#include "parameter_setting.h"
#include "value_search.h"

namespace {

TEST(PlughostParsing, ControlChangesGiveChannelControllerValueAndFrame) {
    struct Case {
        const char* text;
        int channel, controller, value;
        int64_t frame;
    };
    const Case cases[] = {
        {"1:74:127", 1, 74, 127, 0},
        {"16:0:0", 16, 0, 0, 0},
        {"10:71:64@4410", 10, 71, 64, 4410},
        {"3:94:5@0", 3, 94, 5, 0},
    };
    for (const Case& c : cases) {
        const ControlChangeOption change = parseControlChange(c.text);
        EXPECT_EQ(change.channel, c.channel) << c.text;
        EXPECT_EQ(change.controller, c.controller) << c.text;
        EXPECT_EQ(change.value, c.value) << c.text;
        EXPECT_EQ(change.frame, c.frame) << c.text;
    }
}

TEST(PlughostParsing, MalformedControlChangesAreRefusedWithTheirText) {
    for (const char* text : {"", "1:2", "0:7:1", "17:7:1", "1:128:1", "1:7:128", "1:7:-1", "a:7:1", "1:7:1@",
                             "1:7:1@-5", "1:7:1@x", "1:7:1:2", " 1:7:1", "1::1"}) {
        try {
            parseControlChange(text);
            ADD_FAILURE() << "accepted '" << text << "'";
        } catch (const HostError& error) {
            EXPECT_NE(std::string(error.what()).find(std::string("'") + text + "'"), std::string::npos) << error.what();
        }
    }
}

TEST(PlughostParsing, SettingsSplitAtTheLastEqualsAndKeepTheValue) {
    struct Case {
        const char* text;
        const char* parameter;
        float value;
    };
    const Case cases[] = {{"Gain=0.25", "Gain", 0.25f},
                          {"3=1", "3", 1.0f},
                          {"a=b=0", "a=b", 0.0f},
                          {"  Mix->=0.5", "  Mix->", 0.5f},
                          {"x=1e-1", "x", 0.1f}};
    for (const Case& c : cases) {
        const ParameterSetting setting = parseParameterSetting(c.text);
        EXPECT_EQ(setting.parameter, c.parameter) << c.text;
        EXPECT_FLOAT_EQ(setting.value, c.value) << c.text;
    }
}

TEST(PlughostParsing, SettingsOutsideTheHostRangeOrNotNumbersAreRefused) {
    struct Case {
        const char* text;
        const char* says;
    };
    const Case cases[] = {{"Gain=1.5", "outside 0..1"},    {"Gain=-0.1", "outside 0..1"},
                          {"Gain=nan", "not a number"},    {"Gain=inf", "not a number"},
                          {"Gain=", "not a number"},       {"Gain=0.5.5", "not a number"},
                          {"Gain", "NAME_OR_INDEX=VALUE"}, {"=0.5", "NAME_OR_INDEX=VALUE"}};
    for (const Case& c : cases) {
        try {
            parseParameterSetting(c.text);
            ADD_FAILURE() << "accepted '" << c.text << "'";
        } catch (const HostError& error) {
            EXPECT_NE(std::string(error.what()).find(c.says), std::string::npos) << error.what();
        }
    }
}

TEST(PlughostParsing, DisplayNumbersAreReadFromTheFirstNumberInTheText) {
    struct Case {
        const char* display;
        double number;
    };
    const Case cases[] = {{"1000", 1000.0}, {"-12.50", -12.5}, {"R 3.00", 3.0}, {"L 0.25", 0.25},
                          {"4.0:1.0", 4.0}, {"X2", 2.0},       {"+6", 6.0},     {"a-b 7", 7.0}};
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(displayedNumber(c.display), c.number) << c.display;
    EXPECT_TRUE(std::isinf(displayedNumber("oo:1.0")));
    EXPECT_TRUE(std::isnan(displayedNumber("Sine")));
    EXPECT_TRUE(std::isnan(displayedNumber("")));
}

}  // namespace
