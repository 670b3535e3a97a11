// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// The control input ports of an LV2 edition and the value last applied from
// each. A run looks at every port once: the bits of each port's value are
// compared with the bits last applied, and only where one differs does the
// slow pass map the changed values to stored values and hand them to the
// body. An unconnected port reads its own last applied value, so it never
// differs and needs no test of its own; a port applies its first value
// whatever it is (a port value need not map to the body's default).
#pragma once

#include <cstdint>
#include <memory>

#include "effect_body.h"
#include "float_bits.h"
#include "parameter_ports.h"

class Lv2ControlInputs {
public:
    explicit Lv2ControlInputs(uint32_t portCount) : count(portCount), ports(new Port[portCount]) {
        for (uint32_t i = 0; i < count; ++i) ports[i].value = &ports[i].applied;
    }

    // Host's connect_port for control input `index` (< the port count);
    // null disconnects it.
    void connect(uint32_t index, const float* data) {
        Port& port = ports[index];
        port.value = data != nullptr ? data : &port.applied;
        if (data != nullptr && !port.everApplied) firstValuesWaiting = true;
    }

    // Audio thread, at the start of a run: every port whose value changed
    // since it was last applied (or that never applied one) sets its
    // parameter.
    void applyChanges(EffectBody& body) {
        uint32_t changed = firstValuesWaiting ? 1 : 0;
#pragma GCC unroll 4
        for (uint32_t i = 0; i < count; ++i) changed |= floatBits(*ports[i].value) ^ floatBits(ports[i].applied);
        if (changed != 0) applyEach(body);
    }

private:
    struct Port {
        const float* value = nullptr;  // the host's port, or `applied` while unconnected
        float applied = 0.0f;          // what the parameter was last set from
        bool everApplied = false;
    };

    // The slow pass, port by port; out of line, so that a run without
    // changes keeps a short frame.
    __attribute__((noinline)) void applyEach(EffectBody& body) {
        for (uint32_t i = 0; i < count; ++i) {
            Port& port = ports[i];
            if (port.value == &port.applied) continue;  // unconnected
            const uint32_t bits = floatBits(*port.value);
            if (port.everApplied && bits == floatBits(port.applied)) continue;
            port.applied = floatFromBits(bits);
            port.everApplied = true;
            const auto index = static_cast<int32_t>(i);
            body.setValue(index, valueOfPort(body.row(index), floatFromBits(bits), body.rate()));
        }
        firstValuesWaiting = false;
    }

    const uint32_t count;
    std::unique_ptr<Port[]> ports;
    bool firstValuesWaiting = false;  // a port that never applied a value was connected
};
