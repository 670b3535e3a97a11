// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// The parameters the VST3 edition shows a host, in this order:
// - one per row of the plug-in's table, its ID the row's index (the VST 2.x
//   parameter index, which is what hosts carry over when the VST3 edition
//   replaces the VST 2.x one); the normalized value on the wire is the
//   stored value itself, so both editions hand the body the same float;
//   its plain value is the row's port value (the unit: dB, Hz, ...) where
//   that rises with the stored value, else the step or the stored value;
// - the bypass (the format's bypass flag, 0 or 1);
// - the program change: a list of the factory programs, attached to the
//   root unit's program list;
// - one hidden parameter per MIDI controller a row follows: the format
//   delivers a control change only as a parameter change, and the row's own
//   mapping from the controller value (not the value divided by 127) is
//   what the VST 2.x edition applies.
// A row is shown in steps only where step k, sent as k/steps, is a stored
// value the row shows as its k-th distinct text.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "effect_body.h"

class Vst3Parameters {
public:
    enum class Kind : uint8_t { Row, Bypass, Program, Controller };
    struct Parameter {
        Kind kind;
        uint32_t id;
        int32_t index;  // row index, or controller number
        int32_t steps;  // 0: continuous
        // The plain value is the row's port value (its unit); otherwise the
        // step number, or for a row whose unit falls as the stored value
        // rises, the stored value itself (hosts take plain ranges to rise).
        bool plainInUnit;
    };

    static constexpr uint32_t kBypassId = 1000;
    static constexpr uint32_t kProgramId = 1001;
    static constexpr uint32_t kControllerBaseId = 1100;  // + controller number

    // Reads the body's table (main thread; allocates).
    explicit Vst3Parameters(const EffectBody& body);

    int32_t count() const { return static_cast<int32_t>(list.size()); }
    const Parameter* at(int32_t position) const;
    // Inline for a row, the parameter a host automates: its ID is its
    // place in the list.
    const Parameter* find(uint32_t id) const {
        if (id < list.size() && list[id].kind == Kind::Row && list[id].id == id) return &list[id];
        return findOther(id);
    }

    // The row a MIDI controller moves, as the ID of its hidden parameter, or
    // nullptr.
    const Parameter* controller(int number) const;

private:
    const Parameter* findOther(uint32_t id) const;

    std::vector<Parameter> list;
};

// The stored value a normalized value stands for: limited to 0..1 (the
// format's range), NaN is no value (false). Inline: every point of a
// row's queue comes through here.
inline bool storedValueOf(double normalized, float& stored) {
    if (std::isnan(normalized)) return false;
    stored = static_cast<float>(std::clamp(normalized, 0.0, 1.0));
    return true;
}
