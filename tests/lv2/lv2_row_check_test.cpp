// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// The LV2 data generator's refusals: small tables with one bad row each,
// and the one line that names the plug-in and the row.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "lv2_row_check.h"

namespace {

void noText(double, char* text) { text[0] = '\0'; }
// A gain in dB that reaches -inf at 0, as a display would show it.
double gainDb(float value, float) { return 20.0 * std::log10(static_cast<double>(value)); }
double tenTimes(float value, float) { return 10.0 * static_cast<double>(value); }
// Falling: 0 dB at 0, -60 dB at 1.
double falling(float value, float) { return -60.0 * static_cast<double>(value); }

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

struct RowCase {
    const char* name;
    ParameterInfo second;  // the row after a good first one
    float defaultValue;    // program 0's value for it
    float presetValue;     // program 1's
    const char* problem;   // "" where the rows can be written
};

const RowCase kCases[] = {
    {"good", {"Level", "", tenTimes, noText, inUnit("level", PortUnit::Millisecond)}, 0.5f, 1.0f, ""},
    {"falling range", {"Thresh", "dB", falling, noText, inUnit("thresh", PortUnit::Decibel)}, 0.5f, 0.0f, ""},
    {"infinite minimum",
     {"Gain", "dB", gainDb, noText, inUnit("gain", PortUnit::Decibel)},
     0.5f,
     1.0f,
     "Fixture: row 1 Gain (gain): range -inf .. 0 is not finite"},
    {"NaN default",
     {"Mix", "", storedValue, noText, storedPort("mix")},
     kNaN,
     1.0f,
     "Fixture: row 1 Mix (mix): default nan is not finite"},
    {"default outside",
     {"Level", "", tenTimes, noText, inUnit("level", PortUnit::Millisecond)},
     1.5f,
     1.0f,
     "Fixture: row 1 Level (level): default 15 lies outside 0 .. 10"},
    {"preset outside",
     {"Level", "", tenTimes, noText, inUnit("level", PortUnit::Millisecond)},
     0.5f,
     -0.5f,
     "Fixture: row 1 Level (level): program 1 (Second) -5 lies outside 0 .. 10"},
    {"invalid symbol",
     {"Level", "", tenTimes, noText, inUnit("in-r", PortUnit::Millisecond)},
     0.5f,
     1.0f,
     "Fixture: row 1 Level (in-r): symbol \"in-r\" is no C identifier"},
    {"symbol starting with a digit",
     {"Level", "", tenTimes, noText, inUnit("2nd", PortUnit::Millisecond)},
     0.5f,
     1.0f,
     "Fixture: row 1 Level (2nd): symbol \"2nd\" is no C identifier"},
    {"empty symbol",
     {"Level", "", tenTimes, noText, inUnit("", PortUnit::Millisecond)},
     0.5f,
     1.0f,
     "Fixture: row 1 Level (): symbol \"\" is no C identifier"},
    {"duplicate symbol",
     {"Again", "", tenTimes, noText, inUnit("first", PortUnit::Millisecond)},
     0.5f,
     1.0f,
     "Fixture: row 1 Again (first): symbol \"first\" is taken"},
    {"a fixed port's symbol",
     {"Lat", "", tenTimes, noText, inUnit("latency", PortUnit::Frame)},
     0.5f,
     1.0f,
     "Fixture: row 1 Lat (latency): symbol \"latency\" is taken"},
};

class Lv2RowCheck : public ::testing::TestWithParam<RowCase> {};

TEST_P(Lv2RowCheck, RefusesWhatItCannotWriteInOneLine) {
    const RowCase& c = GetParam();
    const ParameterInfo rows[] = {{"First", "", storedValue, noText, share("first")}, c.second};
    const ProgramValues<2> first = {0.25f, c.defaultValue};
    const ProgramValues<2> second = {0.75f, c.presetValue};
    const FactoryProgramOf<2> programs[] = {{"Init", first}, {"Second", second}};
    const EffectInfo info = describeEffect("Fixture", {"fixture", 1, EffectCategory::Filter}, 0, rows, programs);
    const std::string problem = lv2RowProblem(info);
    EXPECT_EQ(problem, c.problem);
    EXPECT_EQ(problem.find('\n'), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Lv2, Lv2RowCheck, ::testing::ValuesIn(kCases), [](const auto& info) {
    std::string name;
    for (const char* c = info.param.name; *c != '\0'; ++c) {
        if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
    }
    return name;
});

}  // namespace
