// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// The VST3 class ID of a plug-in, derived from its VST 2.x identity by the
// format's published rule for a VST3 plug-in that replaces a VST 2.x one:
// hosts that meet the VST 2.x plug-in in an old project look for exactly
// this ID. Its text form is 32 hex digits: "565354" ("VST"; "565345",
// "VSE", for a separate controller class), the VST 2.x unique ID as 8 hex
// digits, then the first nine bytes of the lower-case effect name (00 past
// its end). An ID never changes once published, so neither may the unique
// ID or the effect name it is made of.
#pragma once

#include <cstdint>

// The 16 bytes in the order of the text form, and the four 32-bit words
// they make read big-endian (how the format's headers write an ID).
struct Vst3ClassId {
    uint8_t bytes[16];
    uint32_t word(int index) const;
};

enum class Vst3ClassKind { Component, Controller };

Vst3ClassId vst3ClassIdOf(int32_t vst2UniqueId, const char* effectName, Vst3ClassKind kind = Vst3ClassKind::Component);

// The text form: 32 upper-case hex digits and a NUL.
void formatVst3ClassId(const Vst3ClassId& id, char (&text)[33]);
