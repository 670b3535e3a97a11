// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// MIDI control changes from the raw bytes a host delivers, and the
// parameter change each makes through the rows' controllers. Every edition
// decodes its host's MIDI this way, so all of them follow the same
// controllers on every channel.
#pragma once

#include <cstddef>
#include <cstdint>

#include "effect_body.h"

struct ControlChange {
    int channel;     // 0..15
    int controller;  // 0..127
    int value;       // 0..127
};

// A control change (status 0xB0..0xBF) from the first three bytes of a
// message; false for any other message or fewer than three bytes. The data
// bytes' top bits are dropped, as a running receiver would.
bool decodeControlChange(const uint8_t* bytes, size_t size, ControlChange* change);

struct ParameterChange {
    int32_t index;
    float value;  // the stored value
};

// The parameter a control change moves (on any channel) and the stored
// value it sets; false where no row follows the controller.
bool parameterChangeOf(const EffectBody& body, const ControlChange& change, ParameterChange* parameter);
