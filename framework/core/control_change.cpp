// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
#include "control_change.h"

bool decodeControlChange(const uint8_t* bytes, size_t size, ControlChange* change) {
    if (bytes == nullptr || size < 3 || (bytes[0] & 0xF0) != 0xB0) return false;
    *change = {bytes[0] & 0x0F, bytes[1] & 0x7F, bytes[2] & 0x7F};
    return true;
}

bool parameterChangeOf(const EffectBody& body, const ControlChange& change, ParameterChange* parameter) {
    const int32_t index = body.parameterOfController(change.controller);
    if (index < 0) return false;
    *parameter = {index, body.row(index).midi.valueOf(change.value)};
    return true;
}
