// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// The port mappings on rows made for them (a rising and a falling unit, a
// rate-bound one, steps, a menu, a toggle, the stored value itself): the
// range, the way from a port value back to a stored value and the scale
// points, each against values worked out by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "displays.h"
#include "parameter_ports.h"

namespace {

double decibels(float v) { return 30.0 * v - 15.0; }               // -15..15 dB
double attenuation(float v) { return -60.0 * v; }                  // 0..-60 dB, falling
double halfRate(float v, float rate) { return 0.5 * v * rate; }    // 0 Hz .. half the rate
double quarters(float v) { return std::floor(4.0 * v); }           // 0, 1, 2, 3 (and 4 at 1)
double frames(float v) { return std::floor(127.0 * v); }           // 0..127
double fallingMenu(float v) { return 2.0 - std::floor(2.0 * v); }  // 2, 1, 0
double onOff(float v) { return v >= 0.5f ? 1.0 : 0.0; }

const char* const kMenuNames[] = {"Low", "Middle", "High"};
void displayMenu(double unit, char* text) { copyText(text, kMenuNames[static_cast<int>(unit)], kDisplayTextSize); }
// Writes nothing for the middle entry.
void displayEnds(double unit, char* text) {
    if (unit != 1.0) displayMenu(unit, text);
}

const ParameterInfo kDecibels = {"Gain", "dB", mapping<decibels>, displayDecimals<1>,
                                 inUnit("gain", PortUnit::Decibel)};
const ParameterInfo kAttenuation = {"Cut", "dB", mapping<attenuation>, displayDecimals<1>,
                                    inUnit("cut", PortUnit::Decibel)};
const ParameterInfo kHalfRate = {"Corner", "Hz", mapping<halfRate>, displayWholePart,
                                 logScale("corner", PortUnit::Hertz)};
const ParameterInfo kQuarters = {"Steps", "", mapping<quarters>, displayWholePart,
                                 wholeNumber("steps", PortUnit::None)};
const ParameterInfo kFrames = {"Delay", "", mapping<frames>, displayWholePart, wholeNumber("delay", PortUnit::Frame)};
const ParameterInfo kMenu = {"Range", "", mapping<fallingMenu>, displayMenu, menu("range")};
const ParameterInfo kMenuWithAGap = {"Range", "", mapping<fallingMenu>, displayEnds, menu("range")};
const ParameterInfo kToggle = {"Swap", "", mapping<onOff>, displayPassAct, toggle("swap")};
const ParameterInfo kStored = {"Ratio", "", storedValue, displayDecimals<2>, storedPort("ratio")};
const ParameterInfo kShare = {"Mix", "%", storedValue, displayPercent, share("mix")};

constexpr float kRate = 44100.0f;
const float kInf = std::numeric_limits<float>::infinity();

TEST(PortRange, TheUnitsOfTheStoredEndsInIncreasingOrder) {
    struct Case {
        const ParameterInfo* row;
        double minimum, maximum;
    };
    const Case cases[] = {{&kDecibels, -15.0, 15.0},
                          {&kAttenuation, -60.0, 0.0},
                          {&kHalfRate, 0.0, 0.5 * kPortRangeRate},  // at the ports' rate
                          {&kFrames, 0.0, 127.0},
                          {&kMenu, 0.0, 2.0},
                          {&kStored, 0.0, 1.0},
                          {&kShare, 0.0, 1.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row->name);
        const UnitRange range = portRange(*c.row);
        EXPECT_EQ(range.minimum, c.minimum);
        EXPECT_EQ(range.maximum, c.maximum);
        EXPECT_FALSE(std::signbit(range.maximum)) << "-0 written for 0";
    }
}

TEST(PortValue, TheUnitAtTheRateOrTheStoredValueItself) {
    EXPECT_EQ(portValueOf(kDecibels, 0.7f, kRate), static_cast<float>(30.0 * 0.7f - 15.0));
    EXPECT_EQ(portValueOf(kHalfRate, 1.0f, 44100.0f), 22050.0f);
    EXPECT_EQ(portValueOf(kHalfRate, 1.0f, 96000.0f), 48000.0f);
    EXPECT_EQ(portValueOf(kStored, 0.3f, kRate), 0.3f);
    EXPECT_EQ(portValueOf(kStored, 1.5f, kRate), 1.5f);  // as stored, whatever a host sent
}

// Every stored value on a grid comes back as one of the same port value,
// at the rate asked, for rising and falling units.
TEST(ValueOfPort, AStoredValuesPortValueLeadsBackToIt) {
    for (const ParameterInfo* row : {&kDecibels, &kAttenuation, &kHalfRate, &kQuarters, &kFrames, &kMenu, &kShare}) {
        for (float rate : {8000.0f, 44100.0f, 192000.0f}) {
            for (int k = 0; k <= 1000; ++k) {
                const float v = static_cast<float>(k) / 1000.0f;
                const float port = portValueOf(*row, v, rate);
                const float back = valueOfPort(*row, port, rate);
                ASSERT_EQ(portValueOf(*row, back, rate), port) << row->name << " v " << v << " at " << rate;
            }
        }
    }
}

TEST(ValueOfPort, TheRateOfTheCallIsTheOneUsed) {
    EXPECT_EQ(valueOfPort(kHalfRate, 12000.0f, 48000.0f), 0.5f);
    EXPECT_EQ(valueOfPort(kHalfRate, 12000.0f, 96000.0f), 0.25f);
    EXPECT_EQ(valueOfPort(kHalfRate, 30000.0f, 48000.0f), 1.0f);  // beyond this rate's top
}

// Of the stored values that share a port value, the one with the fewest
// decimals: the value a table writes comes back as itself.
TEST(ValueOfPort, OfEqualValuesTheOneWithTheFewestDecimals) {
    EXPECT_EQ(valueOfPort(kFrames, 63.0f, kRate), 0.5f);   // 63/127 <= v < 64/127
    EXPECT_EQ(valueOfPort(kQuarters, 1.0f, kRate), 0.3f);  // 0.25 <= v < 0.5
    EXPECT_EQ(valueOfPort(kQuarters, 0.0f, kRate), 0.0f);  // 0 <= v < 0.25
    EXPECT_EQ(valueOfPort(kMenu, 1.0f, kRate), 0.5f);      // 0.5 <= v < 1
    EXPECT_EQ(valueOfPort(kShare, 0.4f, kRate), 0.4f);
    EXPECT_EQ(valueOfPort(kHalfRate, 220.5f, kRate), 0.01f);  // 0.5 x 0.01 x 44100, to the float
}

// A port value no stored value gives: the stored value of the nearer one.
TEST(ValueOfPort, BetweenTwoStepsTheNearer) {
    struct Case {
        const ParameterInfo* row;
        float port;
        double unit;
    };
    const Case cases[] = {{&kQuarters, 1.4f, 1.0}, {&kQuarters, 1.6f, 2.0}, {&kQuarters, 3.9f, 4.0},
                          {&kFrames, 10.4f, 10.0}, {&kFrames, 10.6f, 11.0}, {&kMenu, 0.3f, 0.0},
                          {&kMenu, 1.7f, 2.0}};
    for (const Case& c : cases) {
        const float v = valueOfPort(*c.row, c.port, kRate);
        EXPECT_EQ(c.row->toUnit(v, kRate), c.unit) << c.row->name << " port " << c.port;
    }
}

TEST(ValueOfPort, PortValuesBeyondTheRangeGiveItsEndsAndNaNGivesZero) {
    struct Case {
        const ParameterInfo* row;
        float port;
        float value;
    };
    const Case cases[] = {
        {&kDecibels, 40.0f, 1.0f},      {&kDecibels, -40.0f, 0.0f},        {&kDecibels, kInf, 1.0f},
        {&kDecibels, -kInf, 0.0f},      {&kAttenuation, 10.0f, 0.0f},      {&kAttenuation, -100.0f, 1.0f},
        {&kAttenuation, kInf, 0.0f},    {&kFrames, 1e30f, 1.0f},           {&kMenu, -5.0f, 1.0f},
        {&kStored, 1.5f, 1.0f},         {&kStored, -0.5f, 0.0f},           {&kStored, 0.3f, 0.3f},
        {&kStored, kInf, 1.0f},         {&kDecibels, std::nanf(""), 0.0f}, {&kAttenuation, std::nanf(""), 0.0f},
        {&kStored, std::nanf(""), 0.0f}};
    for (const Case& c : cases) EXPECT_EQ(valueOfPort(*c.row, c.port, kRate), c.value) << c.row->name << " " << c.port;
}

struct Points {
    ScalePoint points[8];
    int32_t count;
    Points(const ParameterInfo& row, int32_t capacity = 8) : count(portScalePoints(row, points, capacity)) {}
    void expect(std::initializer_list<std::pair<double, const char*>> wanted) const {
        ASSERT_EQ(static_cast<size_t>(count), wanted.size());
        int32_t i = 0;
        for (const auto& [unit, label] : wanted) {
            EXPECT_EQ(points[i].unit, unit) << i;
            EXPECT_STREQ(points[i].label, label) << i;
            ++i;
        }
    }
};

TEST(PortScalePoints, LabelledByTheRowsDisplayInIncreasingOrder) {
    Points(kToggle).expect({{0.0, "PASS"}, {1.0, "ACT"}});
    Points(kMenu).expect({{0.0, "Low"}, {1.0, "Middle"}, {2.0, "High"}});  // a falling menu, sorted
    Points(kStored).expect({{0.0, "0.00"}, {0.25, "0.25"}, {0.5, "0.50"}, {0.75, "0.75"}, {1.0, "1.00"}});
    Points(kQuarters).expect({{0.0, "0"}, {1.0, "1"}, {2.0, "2"}, {3.0, "3"}, {4.0, "4"}});
    Points(kDecibels).expect({});  // continuous in its unit
    Points(kShare).expect({});
}

TEST(PortScalePoints, NoPointWithoutATextAndNoneBeyondTheCapacity) {
    Points(kMenuWithAGap).expect({{0.0, "Low"}, {2.0, "High"}});
    const Points two(kQuarters, 2);
    EXPECT_EQ(two.count, 2);
    const Points none(kToggle, 0);
    EXPECT_EQ(none.count, 0);
}

}  // namespace
