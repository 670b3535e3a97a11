// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "bare_plugin.h"

namespace {

// Runs the plug-in's number-to-text helpers and compares their exact output, at most eight
// characters and a terminator. The helper run() fills a larger buffer with 'x' before the call,
// which exposes both a write past the ninth byte and a helper that writes nothing. The hertz and
// millisecond helpers depend on the plug-in's sample rate, so a test that changes it affects its
// later calls.
class ValueText : public ::testing::Test {
protected:
    std::string run(void (PluginCore::*helper)(float, char*), float value) {
        char text[16];
        std::memset(text, 'x', sizeof text);
        (plugin.*helper)(value, text);
        EXPECT_EQ(text[9], 'x') << "wrote past the 9-byte buffer";
        text[15] = '\0';
        return text[0] == 'x' ? std::string("<untouched>") : std::string(text);
    }
    BarePlugin plugin{nullptr};
};

}  // namespace

TEST_F(ValueText, FloatToTextCutsDigitsToEightCharacters) {
    struct Case {
        float value;
        const char* expected;
    };
    // Digits are cut, not rounded: 0.7f is stored slightly below 0.7 and gives 0.699999. A minus
    // sign uses up one of the eight characters.
    const Case cases[] = {
        {1.5f, "1.500000"},        {-1.5f, "-1.50000"},       {123.25f, "123.2500"}, {0.0f, "0.000000"},
        {1234567.5f, "1234567."},  {440.0f, "440.0000"},      {0.7f, "0.699999"},    {3.14159f, "3.141590"},
        {-0.001f, "-0.00100"},     {0.1f, "0.100000"},        {1e-9f, "0.000000"},   {-123456.0f, "-123456."},
        {99999992.0f, "9999992."}, {12345678.0f, "2345678."}, {1e9f, "<untouched>"}, {-1e7f, "<untouched>"},
    };
    for (const Case& c : cases) EXPECT_EQ(run(&PluginCore::floatToText, c.value), c.expected) << c.value;
}

TEST_F(ValueText, DecibelText) {
    struct Case {
        float gain;
        const char* expected;
    };
    // The text is 20 log10(gain), so 2 gives 6.020599 after cutting. Zero and negative gains have
    // no logarithm and give -oo.
    const Case cases[] = {{1.0f, "0.000000"}, {2.0f, "6.020599"}, {0.5f, "-6.02059"},  {10.0f, "20.00000"},
                          {0.0f, "-oo"},      {-1.0f, "-oo"},     {0.001f, "-60.0000"}};
    for (const Case& c : cases) EXPECT_EQ(run(&PluginCore::dbToText, c.gain), c.expected) << c.gain;
}

TEST_F(ValueText, HertzAndMillisecondsFromSamples) {
    // At the initial 44100 Hz, a period of 100 samples is 441 Hz, and 441 samples last 10 ms. Zero
    // samples must give 0 rather than a division by zero.
    EXPECT_EQ(run(&PluginCore::hzToText, 100.0f), "441.0000");
    EXPECT_EQ(run(&PluginCore::msToText, 441.0f), "10.00000");
    EXPECT_EQ(run(&PluginCore::hzToText, 0.0f), "0.000000");
    plugin.setSampleRate(48000.0f);
    EXPECT_EQ(run(&PluginCore::hzToText, 0.0f), "0.000000");
    EXPECT_EQ(run(&PluginCore::msToText, 480.0f), "10.00000");
}

TEST_F(ValueText, IntegerText) {
    struct Case {
        int32_t value;
        const char* expected;
    };
    // Short numbers are padded to seven columns and 99999999 fills eight. One more gives Huge!,
    // while a long negative number is cut to eight characters.
    const Case cases[] = {{42, "     42"},      {-5, "     -5"},       {99999999, "99999999"},
                          {100000000, "Huge!"}, {2147483647, "Huge!"}, {-123456789, "-1234567"}};
    for (const Case& c : cases) {
        char text[16];
        std::memset(text, 'x', sizeof text);
        plugin.intToText(c.value, text);
        EXPECT_EQ(text[9], 'x');
        text[15] = '\0';
        EXPECT_STREQ(text, c.expected) << c.value;
    }
}
