// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
#include "parameter_ports.h"

#include <algorithm>
#include <cmath>

#include "float_bits.h"

namespace {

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
    return valueOfUnit(row, port, sampleRate);
}

float valueOfUnit(const ParameterInfo& row, double unit, float sampleRate) {
    if (std::isnan(unit)) return 0.0f;
    const double target = static_cast<float>(unit);
    const bool rising = unitOf(row, 1.0f, sampleRate) >= unitOf(row, 0.0f, sampleRate);
    auto unitAt = [&](uint32_t bits) { return unitOf(row, floatFromBits(bits), sampleRate); };
    // Non-negative floats order as their bit patterns: search the patterns of
    // 0..1 for the first whose unit reaches (or, with `beyond`, passes) the
    // target.
    auto first = [&](bool beyond) {
        uint32_t low = 0;
        uint32_t high = floatBits(1.0f) + 1;
        while (low < high) {
            const uint32_t middle = low + (high - low) / 2;
            const double unit = unitAt(middle);
            const bool past =
                rising ? (beyond ? unit > target : unit >= target) : (beyond ? unit < target : unit <= target);
            if (past)
                high = middle;
            else
                low = middle + 1;
        }
        return low;
    };
    const uint32_t reaching = first(false);
    if (reaching > floatBits(1.0f)) return 1.0f;
    if (unitAt(reaching) != target) {
        // No stored value gives the port value: the nearer neighbour.
        if (reaching == 0) return 0.0f;
        const double above = std::fabs(unitAt(reaching) - target);
        const double below = std::fabs(unitAt(reaching - 1) - target);
        return floatFromBits(below < above ? reaching - 1 : reaching);
    }
    // Several stored values may give the same port value: the one with the
    // fewest decimals, so a value a table writes (0.4, 0.005) comes back as
    // itself.
    const float low = floatFromBits(reaching);
    const float high = floatFromBits(first(true) - 1);
    double scale = 1.0;
    for (int decimals = 0; decimals <= 9; ++decimals, scale *= 10.0) {
        float candidate = static_cast<float>(std::ceil(static_cast<double>(low) * scale) / scale);
        if (candidate < low) candidate = std::nextafter(candidate, 2.0f);
        if (candidate <= high) return candidate;
    }
    return low;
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
