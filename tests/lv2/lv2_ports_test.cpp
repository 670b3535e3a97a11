// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// The rows as ports: symbols, ranges, defaults and presets, and the way
// from a port value to a stored value and back.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <set>
#include <string>

#include "editions.h"
#include "parameter_ports.h"

namespace {

class Ports : public ::testing::TestWithParam<std::string> {
protected:
    std::unique_ptr<EffectBody> body = edition(GetParam()).body();
};

bool isCIdentifier(const std::string& s) {
    if (s.empty() || !(std::isalpha(static_cast<unsigned char>(s[0])) || s[0] == '_')) return false;
    for (char c : s) {
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_')) return false;
    }
    return true;
}

TEST_P(Ports, SymbolsAreValidAndUnique) {
    // The audio, latency and MIDI ports' symbols share the namespace.
    std::set<std::string> seen = {"in_l", "in_r", "out_l", "out_r", "latency", "midi_in"};
    for (int32_t i = 0; i < body->parameterCount; ++i) {
        const std::string symbol = body->row(i).port.symbol;
        EXPECT_TRUE(isCIdentifier(symbol)) << symbol;
        EXPECT_TRUE(seen.insert(symbol).second) << "symbol used twice: " << symbol;
    }
}

TEST_P(Ports, EveryProgramLiesInsideTheRanges) {
    const EffectInfo& info = body->description();
    for (int32_t p = 0; p < info.numPrograms; ++p) {
        const float* values = info.programs.valuesOf(info.programs.table, p);
        for (int32_t i = 0; i < body->parameterCount; ++i) {
            const ParameterInfo& row = body->row(i);
            const UnitRange range = portRange(row);
            ASSERT_LT(range.minimum, range.maximum) << row.port.symbol;
            const float port = portValueOf(row, values[i], kPortRangeRate);
            EXPECT_GE(port, range.minimum) << row.port.symbol << " program " << p;
            EXPECT_LE(port, range.maximum) << row.port.symbol << " program " << p;
        }
    }
}

// Port value -> stored value -> port value on a grid over each range, at
// the rates hosts use: steps (integers, menus, toggles) come back exactly,
// continuous ports within a ten-thousandth of the range, and the stored
// value found for the returned port value is the same again.
TEST_P(Ports, UnitToValueToUnitRoundTrips) {
    for (float rate : {44100.0f, 48000.0f, 96000.0f}) {
        for (int32_t i = 0; i < body->parameterCount; ++i) {
            const ParameterInfo& row = body->row(i);
            const float low = portValueOf(row, 0.0f, rate);
            const float high = portValueOf(row, 1.0f, rate);
            const bool steps = row.port.steps != PortSteps::Continuous;
            const int points = steps ? static_cast<int>(std::fabs(high - low)) + 1 : 101;
            for (int k = 0; k < points; ++k) {
                const float port = steps ? std::fmin(low, high) + static_cast<float>(k)
                                         : low + (high - low) * static_cast<float>(k) / (points - 1);
                const float value = valueOfPort(row, port, rate);
                ASSERT_GE(value, 0.0f);
                ASSERT_LE(value, 1.0f);
                const float back = portValueOf(row, value, rate);
                SCOPED_TRACE(std::string(row.port.symbol) + " at " + std::to_string(rate) + " Hz, port " +
                             std::to_string(port));
                if (steps && row.port.steps != PortSteps::Toggled)
                    EXPECT_EQ(back, port);
                else
                    EXPECT_LE(std::fabs(back - port), 1e-4 * std::fabs(high - low));
                EXPECT_EQ(valueOfPort(row, back, rate), value);
            }
        }
    }
}

// A table's values come back as themselves through their port values
// (a step's as a value of the same step).
TEST_P(Ports, ProgramValuesComeBackFromTheirPortValues) {
    const EffectInfo& info = body->description();
    for (float rate : {44100.0f, 48000.0f, 96000.0f}) {
        for (int32_t p = 0; p < info.numPrograms; ++p) {
            const float* values = info.programs.valuesOf(info.programs.table, p);
            for (int32_t i = 0; i < body->parameterCount; ++i) {
                const ParameterInfo& row = body->row(i);
                const float port = portValueOf(row, values[i], rate);
                // A step stands for a whole interval of stored values: any of them will do.
                if (row.port.steps == PortSteps::Continuous)
                    EXPECT_EQ(valueOfPort(row, port, rate), values[i]) << row.port.symbol << " program " << p;
                else
                    EXPECT_EQ(portValueOf(row, valueOfPort(row, port, rate), rate), port) << row.port.symbol;
            }
        }
    }
}

// A port value goes to a stored value whose unit is nearest to it: neither
// float neighbour of the stored value found comes nearer (at 44.1 and
// 96 kHz, on a grid that mostly falls between two stored values' units).
TEST_P(Ports, APortValueGivesAStoredValueOfTheNearestUnit) {
    for (float rate : {44100.0f, 96000.0f}) {
        for (int32_t i = 0; i < body->parameterCount; ++i) {
            const ParameterInfo& row = body->row(i);
            const float low = std::fmin(portValueOf(row, 0.0f, rate), portValueOf(row, 1.0f, rate));
            const float high = std::fmax(portValueOf(row, 0.0f, rate), portValueOf(row, 1.0f, rate));
            for (int k = 1; k < 64; ++k) {
                const float port = low + (high - low) * (static_cast<float>(k) + 0.37f) / 64.0f;
                const float value = valueOfPort(row, port, rate);
                const double distance = std::fabs(static_cast<double>(portValueOf(row, value, rate)) - port);
                for (float neighbour : {std::nextafter(value, -1.0f), std::nextafter(value, 2.0f)}) {
                    if (neighbour < 0.0f || neighbour > 1.0f) continue;
                    EXPECT_LE(distance, std::fabs(static_cast<double>(portValueOf(row, neighbour, rate)) - port))
                        << row.port.symbol << " at " << rate << " Hz, port " << port;
                }
            }
        }
    }
}

TEST_P(Ports, HostilePortValuesGiveStoredValuesInsideTheTable) {
    for (int32_t i = 0; i < body->parameterCount; ++i) {
        const ParameterInfo& row = body->row(i);
        for (float port : {NAN, INFINITY, -INFINITY, 1e30f, -1e30f}) {
            const float value = valueOfPort(row, port, 44100.0f);
            EXPECT_TRUE(value >= 0.0f && value <= 1.0f) << row.port.symbol << " " << port;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Lv2, Ports, ::testing::ValuesIn(editionProducts()));

// Ports written from the formulas of the datasheets.
TEST(PortsFromFormulas, UnitsAndStepsAreThoseOfTheDatasheets) {
    const auto pindrel = edition("Pindrel").body();
    const ParameterInfo& delay = pindrel->row(0);
    // 63 frames: the stored values from 63/127 up to (but not) 64/127.
    const float v = valueOfPort(delay, 63.0f, 44100.0f);
    EXPECT_EQ(static_cast<int>(static_cast<double>(v) * 127.0), 63);
    EXPECT_EQ(portRange(delay).maximum, 127.0);

    const auto tarvel = edition("Tarvel").body();
    // FilterGain: 30 v - 15 dB, so +6 dB is v = 0.7.
    EXPECT_NEAR(valueOfPort(tarvel->row(1), 6.0f, 44100.0f), 0.7f, 1e-6f);
    // CutoffFreq: 20 Hz .. (1000 k - 20) + 20 Hz, k the whole kilohertz of half the rate.
    EXPECT_EQ(portValueOf(tarvel->row(3), 1.0f, 44100.0f), 22000.0f);
    EXPECT_EQ(portValueOf(tarvel->row(3), 1.0f, 96000.0f), 48000.0f);
    EXPECT_EQ(valueOfPort(tarvel->row(3), 40000.0f, 44100.0f), 1.0f);  // beyond this rate's top

    ScalePoint points[16];
    ASSERT_EQ(portScalePoints(tarvel->row(0), points, 16), 8);
    EXPECT_STREQ(points[0].label, "Lo-Pass");
    EXPECT_STREQ(points[7].label, "Hi-Shelf");

    const auto kelbrin = edition("Kelbrin").body();
    // Threshold: -60 v dB, falling.
    EXPECT_EQ(portRange(kelbrin->row(1)).minimum, -60.0);
    EXPECT_EQ(portRange(kelbrin->row(1)).maximum, 0.0);
    EXPECT_NEAR(valueOfPort(kelbrin->row(1), -30.0f, 44100.0f), 0.5f, 1e-6f);
    // Ratio: the stored value itself, its ends labelled by the display.
    const int32_t count = portScalePoints(kelbrin->row(2), points, 16);
    ASSERT_GE(count, 2);
    EXPECT_STREQ(points[0].label, "0.50:1.0");
    EXPECT_STREQ(points[count - 1].label, "oo:1.0");
}

}  // namespace
