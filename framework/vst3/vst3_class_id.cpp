// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
#include "vst3_class_id.h"

uint32_t Vst3ClassId::word(int index) const {
    const uint8_t* b = bytes + 4 * index;
    return (uint32_t{b[0]} << 24) | (uint32_t{b[1]} << 16) | (uint32_t{b[2]} << 8) | uint32_t{b[3]};
}

Vst3ClassId vst3ClassIdOf(int32_t vst2UniqueId, const char* effectName, Vst3ClassKind kind) {
    Vst3ClassId id{};
    id.bytes[0] = 'V';
    id.bytes[1] = 'S';
    id.bytes[2] = kind == Vst3ClassKind::Component ? 'T' : 'E';
    const auto unique = static_cast<uint32_t>(vst2UniqueId);
    for (int i = 0; i < 4; ++i) id.bytes[3 + i] = static_cast<uint8_t>(unique >> (24 - 8 * i));
    // The rule wants the name in lower case; only ASCII letters have one here,
    // whatever the process locale.
    for (int i = 0; i < 9 && effectName != nullptr && effectName[i] != '\0'; ++i) {
        const auto c = static_cast<uint8_t>(effectName[i]);
        id.bytes[7 + i] = c >= 'A' && c <= 'Z' ? static_cast<uint8_t>(c - 'A' + 'a') : c;
    }
    return id;
}

void formatVst3ClassId(const Vst3ClassId& id, char (&text)[33]) {
    constexpr char kDigits[] = "0123456789ABCDEF";
    for (int i = 0; i < 16; ++i) {
        text[2 * i] = kDigits[id.bytes[i] >> 4];
        text[2 * i + 1] = kDigits[id.bytes[i] & 0x0F];
    }
    text[32] = '\0';
}
