// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
#include "parameter_ports.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

float floatOfBits(uint32_t bits) {
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

uint32_t bitsOfFloat(float f) {
    uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    return bits;
}

double unitOf(const ParameterInfo& row, float value, float sampleRate) {
    return static_cast<double>(static_cast<float>(row.toUnit(value, sampleRate)));
}

}  // namespace

UnitRange portRange(const ParameterInfo& row) {
    if (row.port.unit == PortUnit::Stored) return {0.0, 1.0};
    const double low = unitOf(row, 0.0f, kPortRangeRate);
    const double high = unitOf(row, 1.0f, kPortRangeRate);
    // A zero of either sign is written as 0.
    return {std::min(low, high) + 0.0, std::max(low, high) + 0.0};
}

float portValueOf(const ParameterInfo& row, float value, float sampleRate) {
    if (row.port.unit == PortUnit::Stored) return value;
    return static_cast<float>(row.toUnit(value, sampleRate));
}

float valueOfPort(const ParameterInfo& row, float port, float sampleRate) {
    if (row.port.unit == PortUnit::Stored) return std::isnan(port) ? 0.0f : std::clamp(port, 0.0f, 1.0f);
    if (std::isnan(port)) return 0.0f;
    const double target = port;
    const bool rising = unitOf(row, 1.0f, sampleRate) >= unitOf(row, 0.0f, sampleRate);
    // Non-negative floats order as their bit patterns: search the patterns of
    // 0..1 for the first whose unit reaches the target.
    auto reaches = [&](uint32_t bits) {
        const double unit = unitOf(row, floatOfBits(bits), sampleRate);
        return rising ? unit >= target : unit <= target;
    };
    uint32_t low = 0;
    uint32_t high = bitsOfFloat(1.0f);
    if (!reaches(high)) return 1.0f;
    while (low < high) {
        const uint32_t middle = low + (high - low) / 2;
        if (reaches(middle))
            high = middle;
        else
            low = middle + 1;
    }
    // The first reaching value or the last one short of the target,
    // whichever is nearer (the first on a tie).
    if (low > 0) {
        const double above = std::fabs(unitOf(row, floatOfBits(low), sampleRate) - target);
        const double below = std::fabs(unitOf(row, floatOfBits(low - 1), sampleRate) - target);
        if (below < above) return floatOfBits(low - 1);
    }
    return floatOfBits(low);
}

int32_t portScalePoints(const ParameterInfo& row, ScalePoint* points, int32_t capacity) {
    int32_t count = 0;
    auto add = [&](float value) {
        const double unit = static_cast<double>(portValueOf(row, value, kPortRangeRate)) + 0.0;
        for (int32_t i = 0; i < count; ++i) {
            if (points[i].unit == unit) return;
        }
        if (count == capacity) return;
        ScalePoint& point = points[count];
        // A display with no text for the unit writes nothing: no point.
        point.label[0] = '\0';
        row.display(row.toUnit(value, kPortRangeRate), point.label);
        if (point.label[0] == '\0') return;
        point.unit = unit;
        ++count;
    };
    switch (row.port.steps) {
        case PortSteps::Continuous:
            if (row.port.unit == PortUnit::Stored)
                for (float v : {0.0f, 0.25f, 0.5f, 0.75f, 1.0f}) add(v);
            break;
        case PortSteps::Toggled:
            add(0.0f);
            add(1.0f);
            break;
        case PortSteps::Integer:
        case PortSteps::Enumeration:
            for (int32_t k = 0; k <= 4096; ++k) add(static_cast<float>(k) / 4096.0f);
            break;
    }
    std::sort(points, points + count, [](const ScalePoint& a, const ScalePoint& b) { return a.unit < b.unit; });
    return count;
}
