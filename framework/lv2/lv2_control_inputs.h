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

#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>

#include "effect_body.h"
#include "float_bits.h"
#include "parameter_ports.h"

class Lv2ControlInputs {
public:
    explicit Lv2ControlInputs(uint32_t portCount)
        : count(portCount),
          ports(new Port[portCount]),
          differingBits(differingBitsFor(portCount, std::make_index_sequence<kUnrolledMost + 1>())) {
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
        if ((differingBits(ports.get(), count) | firstValuesWaiting) != 0) applyEach(body);
    }

private:
    struct Port {
        const float* value = nullptr;  // the host's port, or `applied` while unconnected
        float applied = 0.0f;          // what the parameter was last set from
        bool everApplied = false;
    };

    // The bits in which each port's value differs from the one last applied,
    // of all ports together (0: nothing changed). Where the count is known
    // when compiled the loop unrolls whole, to two loads, an exclusive or and
    // an or per port with no loop counter: one such function per count up to
    // kUnrolledMost (the unroll pragma's figure), the loop for any count
    // beyond.
    using DifferingBits = uint32_t (*)(const Port* ports, uint32_t count);
    static constexpr uint32_t kUnrolledMost = 24;
    static uint32_t differingBitsOf(const Port& port) { return floatBits(*port.value) ^ floatBits(port.applied); }
    template <uint32_t Count>
    static uint32_t differingBitsOfUnrolled(const Port* ports, uint32_t) {
        uint32_t changed = 0;
#pragma GCC unroll 24
        for (uint32_t i = 0; i < Count; ++i) changed |= differingBitsOf(ports[i]);
        return changed;
    }
    static uint32_t differingBitsOfAny(const Port* ports, uint32_t count) {
        uint32_t changed = 0;
#pragma GCC unroll 4
        for (uint32_t i = 0; i < count; ++i) changed |= differingBitsOf(ports[i]);
        return changed;
    }
    template <size_t... Counts>
    static DifferingBits differingBitsFor(uint32_t count, std::index_sequence<Counts...>) {
        static constexpr DifferingBits kUnrolled[] = {&differingBitsOfUnrolled<static_cast<uint32_t>(Counts)>...};
        return count <= kUnrolledMost ? kUnrolled[count] : &differingBitsOfAny;
    }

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
    const DifferingBits differingBits;
    bool firstValuesWaiting = false;  // a port that never applied a value was connected
};
