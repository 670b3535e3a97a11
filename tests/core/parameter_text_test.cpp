// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// The texts of a parameter: display and label of a stored value, and text
// back to the stored value through the exact inverse of the row's mapping.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "delay_body.h"
#include "dynamics_body.h"
#include "filter_body.h"
#include "fixture_body.h"
#include "parameter_text.h"
#include "stereo_body.h"

namespace {

const ParameterInfo& rowNamed(const EffectBody& body, const char* name) {
    for (int32_t i = 0; i < body.parameterCount; ++i) {
        if (std::strcmp(body.row(i).name, name) == 0) return body.row(i);
    }
    ADD_FAILURE() << "no row " << name;
    return body.row(0);
}

std::string displayOf(const ParameterInfo& row, float value, float rate = 44100.0f) {
    char text[kDisplayTextSize] = "untouched";
    displayTextOf(row, value, rate, text);
    return text;
}

// Built when a test first runs: the bodies' tables are other files' statics.
struct Bodies {
    FilterBody tarvel;
    DynamicsBody kelbrin;
    StereoBody durnaVell;
    DelayBody pindrel;
};
const Bodies& bodies() {
    static const Bodies built;
    return built;
}

}  // namespace

#define kTarvel bodies().tarvel
#define kKelbrin bodies().kelbrin
#define kDurnaVell bodies().durnaVell
#define kPindrel bodies().pindrel

TEST(DisplayText, WritesTheRowsTextOrLeavesTheBufferAlone) {
    EXPECT_EQ(displayOf(rowNamed(kTarvel, "FilterGain"), 0.5f), "0.00");
    EXPECT_EQ(displayOf(rowNamed(kTarvel, "FilterGain"), 1.0f), "15.00");
    // The cutoff's top depends on the rate: 1000 k - 20 Hz above 20 Hz.
    EXPECT_EQ(displayOf(rowNamed(kTarvel, "CutoffFreq"), 1.0f, 44100.0f), "22000");
    EXPECT_EQ(displayOf(rowNamed(kTarvel, "CutoffFreq"), 1.0f, 96000.0f), "48000");
    EXPECT_EQ(displayOf(rowNamed(kTarvel, "FilterType"), 0.5f), "Notch");
    const ParameterInfo& sometimes = fixture::kRows[1];
    char text[kDisplayTextSize] = "kept";
    EXPECT_FALSE(displayTextOf(sometimes, 0.1f, 44100.0f, text));
    EXPECT_STREQ(text, "kept");
    EXPECT_TRUE(displayTextOf(sometimes, 0.5f, 44100.0f, text));
    EXPECT_STREQ(text, "0.5");
}

TEST(DisplayText, LabelIsTheRowsOrEmpty) {
    EXPECT_STREQ(labelOf(rowNamed(kTarvel, "FilterGain")), "dB");
    EXPECT_STREQ(labelOf(rowNamed(kTarvel, "FilterType")), "");  // the row has none
    EXPECT_STREQ(labelOf(rowNamed(kPindrel, "Delay")), "samples");
}

// Whether no stored value next to `value` maps nearer to `unit`, and
// `value` maps to it exactly where `exact`.
void expectInverse(const ParameterInfo& row, float value, double unit, bool exact, const std::string& what) {
    auto distance = [&](float v) {
        return std::fabs(static_cast<float>(row.toUnit(v, 44100.0f)) - static_cast<float>(unit));
    };
    EXPECT_GE(value, 0.0f) << what;
    EXPECT_LE(value, 1.0f) << what;
    if (exact) {
        EXPECT_EQ(static_cast<float>(row.toUnit(value, 44100.0f)), static_cast<float>(unit))
            << what << " gave " << value;
    }
    EXPECT_LE(distance(value), distance(std::nextafter(value, 2.0f))) << what;
    EXPECT_LE(distance(value), distance(std::nextafter(value, -1.0f))) << what;
}

// A typed number in a row's unit gives the stored value whose unit is that
// number, exactly where a float maps to it (by the formulas: 30 v - 15 dB,
// -60 v dB, 1995 v + 5 ms, the delay's whole frames, 20 Hz at v = 0), else
// the nearest ((v - 0.5) 60 dB misses 20 and 12.5 by a rounding).
TEST(TextToValue, NumbersGoThroughTheExactInverseOfTheMapping) {
    struct Case {
        const EffectBody& body;
        const char* row;
        const char* text;
        double unit;
        bool exact;
    };
    const Case cases[] = {
        {kTarvel, "FilterGain", "5 dB", 5.0, true},          {kTarvel, "FilterGain", "-7.5", -7.5, true},
        {kKelbrin, "Threshold", "-18", -18.0, true},         {kKelbrin, "ReleaseTime", "500 ms", 500.0, true},
        {kPindrel, "Delay", "64 samples", 64.0, true},       {kTarvel, "CutoffFreq", "20 Hz", 20.0, true},
        {kKelbrin, "InputGain", "20 dB", 20.0, false},       {kKelbrin, "InputGain", "+20dB", 20.0, false},
        {kKelbrin, "InputGain", " 1.25e1 DB ", 12.5, false}, {kKelbrin, "InputGain", "-6", -6.0, false},
    };
    for (const Case& c : cases) {
        const ParameterInfo& row = rowNamed(c.body, c.row);
        float value = -1.0f;
        ASSERT_TRUE(valueOfText(row, c.text, 44100.0f, &value)) << c.row << " " << c.text;
        expectInverse(row, value, c.unit, c.exact, std::string(c.row) + " '" + c.text + "'");
    }
    // Not the value with the fewest decimals whose display reads 20.0: the
    // one whose unit is nearest 20 dB.
    float v = 0.0f;
    ASSERT_TRUE(valueOfText(rowNamed(kKelbrin, "InputGain"), "20", 44100.0f, &v));
    EXPECT_NE(v, 0.8333f);
    EXPECT_LT(std::fabs((v - 0.5f) * 60.0f - 20.0f), 3e-6f);
}

TEST(TextToValue, PercentagesAreSharesAndEndsLimitTheRange) {
    const ParameterInfo& mix = rowNamed(kTarvel, "Mix");          // 100 x
    const ParameterInfo& output = rowNamed(kTarvel, "Output");    // 200 x
    const ParameterInfo& gain = rowNamed(kTarvel, "FilterGain");  // -15..15 dB
    struct Case {
        const ParameterInfo& row;
        const char* text;
        float value;
    };
    const Case cases[] = {{mix, "50", 0.5f},     {mix, "50 %", 0.5f}, {mix, "25%", 0.25f}, {output, "100", 0.5f},
                          {output, "200", 1.0f}, {mix, "250", 1.0f},  {mix, "-3", 0.0f},   {gain, "99 dB", 1.0f},
                          {gain, "-1e9", 0.0f},  {gain, "inf", 1.0f}};
    for (const Case& c : cases) {
        float value = -1.0f;
        ASSERT_TRUE(valueOfText(c.row, c.text, 44100.0f, &value)) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
    }
}

TEST(TextToValue, StepsAreReadByTheirTexts) {
    struct Case {
        const EffectBody& body;
        const char* row;
        const char* text;
        const char* shown;  // the display of the value read
    };
    const Case cases[] = {
        {kTarvel, "FilterType", "Notch", "Notch"},
        {kTarvel, "FilterType", " hi-shelf ", "Hi-Shelf"},
        {kTarvel, "FilterType", "LO-PASS", "Lo-Pass"},
        {kKelbrin, "ARC", "ACT", "ACT"},
        {kKelbrin, "ARC", "pass", "PASS"},
        {kDurnaVell, "[-]", "ACT", "ACT"},
    };
    for (const Case& c : cases) {
        const ParameterInfo& row = rowNamed(c.body, c.row);
        float value = -1.0f;
        ASSERT_TRUE(valueOfText(row, c.text, 44100.0f, &value)) << c.text;
        EXPECT_EQ(displayOf(row, value), c.shown) << c.text;
    }
}

TEST(TextToValue, RowsWithTheirOwnReaders) {
    const ParameterInfo& ratio = rowNamed(kKelbrin, "Ratio");  // v + 0.5 to 1:1, then 20 (v - 0.5) + 1
    const ParameterInfo& delay = rowNamed(kDurnaVell, "[D]");  // signed share 2 (v - 0.5) of 15 ms
    struct Case {
        const ParameterInfo& row;
        const char* text;
        double unit;
        bool exact;
    };
    const Case cases[] = {{ratio, "4:1", 4.0, false},   {ratio, "4.0:1.0", 4.0, false}, {ratio, "0.75", 0.75, true},
                          {delay, "L 7.5", -0.5, true}, {delay, "R 15 ms", 1.0, true},  {delay, "r 3", 0.2, false},
                          {delay, "-7.5ms", -0.5, true}};
    for (const Case& c : cases) {
        float value = -1.0f;
        ASSERT_TRUE(valueOfText(c.row, c.text, 44100.0f, &value)) << c.text;
        expectInverse(c.row, value, c.unit, c.exact, c.text);
    }
    float value = -1.0f;
    ASSERT_TRUE(valueOfText(ratio, "oo:1.0", 44100.0f, &value));
    EXPECT_EQ(displayOf(ratio, value), "oo:1.0");
}

TEST(TextToValue, AnythingElseIsRefusedWithTheValueUntouched) {
    struct Case {
        const EffectBody& body;
        const char* row;
        const char* text;
    };
    const Case cases[] = {
        {kTarvel, "FilterGain", ""},       {kTarvel, "FilterGain", "abc"}, {kTarvel, "FilterGain", "5 Hz"},
        {kTarvel, "FilterGain", "5 dB x"}, {kTarvel, "FilterGain", "nan"}, {kTarvel, "FilterGain", "5,5"},
        {kTarvel, "FilterType", "Notc"},   {kTarvel, "FilterType", "4"},   {kTarvel, "Mix", "50 dB"},
        {kKelbrin, "Ratio", "4:2"},        {kDurnaVell, "[D]", "L"},       {kPindrel, "Delay", "--3"},
    };
    for (const Case& c : cases) {
        float value = 0.123f;
        EXPECT_FALSE(valueOfText(rowNamed(c.body, c.row), c.text, 44100.0f, &value)) << c.row << " '" << c.text << "'";
        EXPECT_EQ(value, 0.123f);
    }
    float value = 0.123f;
    EXPECT_FALSE(valueOfText(rowNamed(kTarvel, "Mix"), nullptr, 44100.0f, &value));
    const std::string tooLong(200, '1');
    EXPECT_FALSE(valueOfText(rowNamed(kTarvel, "Mix"), tooLong.c_str(), 44100.0f, &value));
    EXPECT_EQ(value, 0.123f);
}
