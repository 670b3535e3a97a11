// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// The port indices of a plug-in's LV2 edition, shared by the adapter and
// the data generator: one control input per parameter row in row order,
// the two audio inputs and two outputs, then the latency output (plug-ins
// with latency) and the MIDI input (plug-ins with MIDI controllers).
#pragma once

#include <cstdint>

#include "effect_body.h"

struct Lv2PortLayout {
    explicit Lv2PortLayout(const EffectBody& body)
        : controls(static_cast<uint32_t>(body.parameterCount)),
          hasLatency(body.description().initialDelay > 0),
          hasMidi(body.receivesMidi()) {}

    static constexpr uint32_t kNone = ~0u;

    uint32_t audioIn(int channel) const { return controls + static_cast<uint32_t>(channel); }
    uint32_t audioOut(int channel) const { return controls + 2 + static_cast<uint32_t>(channel); }
    uint32_t latency() const { return hasLatency ? controls + 4 : kNone; }
    uint32_t midi() const { return hasMidi ? controls + 4 + (hasLatency ? 1 : 0) : kNone; }
    uint32_t count() const { return controls + 4 + (hasLatency ? 1 : 0) + (hasMidi ? 1 : 0); }

    const uint32_t controls;
    const bool hasLatency;
    const bool hasMidi;
};
