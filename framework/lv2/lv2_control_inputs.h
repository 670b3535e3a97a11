// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// The control input ports of an LV2 edition and the value last applied from
// each. A run looks at every port once: the bits of each port's value are
// compared with the bits last applied, and only where one differs does the
// slow pass map the changed values to stored values and hand them to the
// body. An unconnected port reads its own last applied value, so it never
// differs and needs no test of its own; a port applies its first value
// whatever it is (a port value need not map to the body's default).
//
// Many hosts keep the control values of an instance in one array, port by
// port: where the ports are connected to consecutive floats, the run
// compares that stretch with the applied values as two arrays, four ports
// at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "effect_body.h"
#include "float_bits.h"
#include "parameter_ports.h"

class Lv2ControlInputs {
public:
    explicit Lv2ControlInputs(uint32_t portCount)
        : count(portCount),
          values(new const float*[portCount]),
          applied(new float[portCount]()),
          everApplied(new bool[portCount]()) {
        for (uint32_t i = 0; i < count; ++i) values[i] = &applied[i];
        consecutive = consecutiveStretch();
    }

    // Host's connect_port for control input `index` (< the port count);
    // null disconnects it.
    void connect(uint32_t index, const float* data) {
        values[index] = data != nullptr ? data : &applied[index];
        if (data != nullptr && !everApplied[index]) firstValuesWaiting = true;
        consecutive = consecutiveStretch();
    }

    // The bits in which each port's value differs from the one last applied,
    // of all ports together (0: nothing changed), for ports connected
    // anywhere (Scattered: two loads, an exclusive or and an or a port) or to
    // consecutive floats (Consecutive).
    struct Scattered {
        using Values = const float* const*;
        static constexpr bool kFourAtOnce = false;
        static Values valuesOf(const Lv2ControlInputs& ports) { return ports.values.get(); }
        static uint32_t differingAt(Values values, const float* applied, uint32_t i) {
            return floatBits(*values[i]) ^ floatBits(applied[i]);
        }
    };
    struct Consecutive {
        using Values = const float*;
        static constexpr bool kFourAtOnce = true;
        static Values valuesOf(const Lv2ControlInputs& ports) { return ports.consecutive; }
        static uint32_t differingAt(Values values, const float* applied, uint32_t i) {
            return floatBits(values[i]) ^ floatBits(applied[i]);
        }
    };

    // Where the count is known when compiled the comparison unrolls whole:
    // one comparison per count up to kUnrolledMost (the unroll pragma's
    // figure); kAnyCount loops over any count.
    static constexpr uint32_t kUnrolledMost = 24;
    static constexpr uint32_t kAnyCount = kUnrolledMost + 1;

    // Audio thread, at the start of a run: whether a port's value changed
    // since it was last applied (or a port never applied one). Layout and
    // Count are those runFor chose.
    template <class Layout, uint32_t Count>
    bool changesWaiting() const {
        return (differingBitsOf<Layout, Count>(Layout::valuesOf(*this), applied.get(), count) | firstValuesWaiting) !=
               0;
    }
    // Audio thread, where changesWaiting: every port whose value changed
    // since it was last applied (or that never applied one) sets its
    // parameter, port by port.
    void applyChanges(EffectBody& body) {
        for (uint32_t i = 0; i < count; ++i) {
            if (values[i] == &applied[i]) continue;  // unconnected
            const uint32_t bits = floatBits(*values[i]);
            if (everApplied[i] && bits == floatBits(applied[i])) continue;
            applied[i] = floatFromBits(bits);
            everApplied[i] = true;
            const auto index = static_cast<int32_t>(i);
            body.setValue(index, valueOfPort(body.row(index), floatFromBits(bits), body.rate()));
        }
        firstValuesWaiting = false;
    }

    // The function of `Runs` for the ports as now connected:
    // Runs<Layout, Count>::run, a run that asks changesWaiting<Layout,
    // Count>, so that the comparison is inline in the run. Chosen anew
    // whenever a port is connected.
    template <template <class, uint32_t> class Runs>
    auto runFor() const {
        return consecutive != nullptr ? chosen<Runs, Consecutive>(std::make_index_sequence<kAnyCount + 1>())
                                      : chosen<Runs, Scattered>(std::make_index_sequence<kAnyCount + 1>());
    }

private:
    template <template <class, uint32_t> class Runs, class Layout, size_t... Counts>
    auto chosen(std::index_sequence<Counts...>) const {
        static constexpr decltype(&Runs<Layout, 0>::run) kRuns[] = {
            &Runs<Layout, static_cast<uint32_t>(Counts)>::run...};
        return kRuns[count <= kUnrolledMost ? count : kAnyCount];
    }

    template <class Layout, uint32_t Count>
    static uint32_t differingBitsOf(typename Layout::Values values, const float* applied, uint32_t count) {
        uint32_t changed = 0;
        if constexpr (Count == kAnyCount) {
#pragma GCC unroll 4
            for (uint32_t i = 0; i < count; ++i) changed |= Layout::differingAt(values, applied, i);
        } else {
            uint32_t i = 0;
#if defined(__SSE2__)
            if constexpr (Layout::kFourAtOnce && Count >= 4) {
                // Four ports to a register, the registers then or-ed together.
                __m128i fours = _mm_setzero_si128();
#pragma GCC unroll 6
                for (; i < Count; i += 4) {
                    const uint32_t at = i + 4 <= Count ? i : Count - 4;  // the last four overlap the ones before
                    const __m128i value = _mm_loadu_si128(reinterpret_cast<const __m128i*>(values + at));
                    const __m128i last = _mm_loadu_si128(reinterpret_cast<const __m128i*>(applied + at));
                    fours = _mm_or_si128(fours, _mm_xor_si128(value, last));
                }
                fours = _mm_or_si128(fours, _mm_shuffle_epi32(fours, 0x4e));  // lanes 2 3 0 1
                fours = _mm_or_si128(fours, _mm_shuffle_epi32(fours, 0xb1));  // lanes 1 0 3 2
                changed = static_cast<uint32_t>(_mm_cvtsi128_si32(fours));
            }
#endif
#pragma GCC unroll 24
            for (; i < Count; ++i) changed |= Layout::differingAt(values, applied, i);
        }
        return changed;
    }

    // The first of the ports' values where every port reads the float after
    // the one before it; null where they do not.
    const float* consecutiveStretch() const {
        if (count == 0) return nullptr;
        for (uint32_t i = 1; i < count; ++i) {
            if (values[i] != values[0] + i) return nullptr;
        }
        return values[0];
    }

    const uint32_t count;
    std::unique_ptr<const float*[]> values;  // each port's value: the host's, or applied[i] while unconnected
    std::unique_ptr<float[]> applied;        // what each parameter was last set from
    std::unique_ptr<bool[]> everApplied;
    const float* consecutive = nullptr;  // consecutiveStretch(), kept up by connect
    bool firstValuesWaiting = false;     // a port that never applied a value was connected
};
