// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// The LV2 adapter: one plug-in body behind the LV2 interface. Control ports
// carry the parameters in their units (parameter_ports.h); a changed port
// value is mapped back to the stored value and goes the way a VST 2.x
// setParameter goes, so both editions render the same samples for the same
// settings. MIDI control changes on the optional MIDI port set their
// parameter the same way, from the frame they carry on; the host's port
// value takes over again the next time it changes. No host feature is
// required: without the URID map the MIDI port is ignored.
#include <lv2/atom/atom.h>
#include <lv2/atom/util.h>
#include <lv2/core/lv2.h>
#include <lv2/midi/midi.h>
#include <lv2/urid/urid.h>

#include <cstring>
#include <memory>
#include <new>

#include "body_factory.h"
#include "control_change.h"
#include "edition_start.h"
#include "float_bits.h"
#include "lv2_port_layout.h"
#include "parameter_ports.h"

namespace {

struct Lv2Instance {
    explicit Lv2Instance(std::unique_ptr<EffectBody> effectBody)
        : body(std::move(effectBody)), layout(*body), controls(new ControlPort[layout.controls]) {}

    std::unique_ptr<EffectBody> body;
    const Lv2PortLayout layout;
    // A control input and the bits of the value last applied from it; no
    // float has kNoneApplied's bits, so the first value always applies.
    struct ControlPort {
        static constexpr uint64_t kNoneApplied = uint64_t{1} << 32;
        const float* value = nullptr;
        uint64_t applied = kNoneApplied;
    };
    std::unique_ptr<ControlPort[]> controls;
    const float* inputs[2] = {nullptr, nullptr};
    float* outputs[2] = {nullptr, nullptr};
    float* latency = nullptr;
    const LV2_Atom_Sequence* midi = nullptr;
    LV2_URID midiEvent = 0;
};

LV2_Handle instantiate(const LV2_Descriptor*, double rate, const char*, const LV2_Feature* const* features) {
    try {
        auto instance = std::make_unique<Lv2Instance>(createEffectBody());
        EffectBody& body = *instance->body;
        if (!startEdition(body, static_cast<float>(rate))) return nullptr;
        for (int i = 0; features != nullptr && features[i] != nullptr; ++i) {
            if (std::strcmp(features[i]->URI, LV2_URID__map) != 0 || features[i]->data == nullptr) continue;
            const auto* map = static_cast<const LV2_URID_Map*>(features[i]->data);
            instance->midiEvent = map->map(map->handle, LV2_MIDI__MidiEvent);
        }
        return instance.release();
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

void connectPort(LV2_Handle handle, uint32_t port, void* data) {
    auto& instance = *static_cast<Lv2Instance*>(handle);
    const Lv2PortLayout& layout = instance.layout;
    if (port < layout.controls) {
        instance.controls[port].value = static_cast<const float*>(data);
    } else if (port == layout.audioIn(0) || port == layout.audioIn(1)) {
        instance.inputs[port - layout.audioIn(0)] = static_cast<const float*>(data);
    } else if (port == layout.audioOut(0) || port == layout.audioOut(1)) {
        instance.outputs[port - layout.audioOut(0)] = static_cast<float*>(data);
    } else if (port == layout.latency()) {
        instance.latency = static_cast<float*>(data);
    } else if (port == layout.midi()) {
        instance.midi = static_cast<const LV2_Atom_Sequence*>(data);
    }
}

void activate(LV2_Handle handle) { static_cast<Lv2Instance*>(handle)->body->requestReset(); }

// Renders frames [from, to) of the buffers, where all four are connected.
void renderFrames(Lv2Instance& instance, uint32_t from, uint32_t to) {
    if (to <= from || instance.inputs[0] == nullptr || instance.inputs[1] == nullptr ||
        instance.outputs[0] == nullptr || instance.outputs[1] == nullptr)
        return;
    const float* inputs[2] = {instance.inputs[0] + from, instance.inputs[1] + from};
    float* outputs[2] = {instance.outputs[0] + from, instance.outputs[1] + from};
    instance.body->render(inputs, outputs, static_cast<int32_t>(to - from));
}

// The block, split at each control change: the frames before it render
// with the values before it. An event's frame is taken as the block's last
// frame where it lies beyond, and as the frame reached where it lies before
// (out of order: the sequence's order holds); events at one frame apply in
// their order.
void renderWithControlChanges(Lv2Instance& instance, uint32_t frames) {
    EffectBody& body = *instance.body;
    body.beginBlock();
    uint32_t done = 0;
    if (instance.midi != nullptr && instance.midiEvent != 0) {
        const uint32_t last = frames > 0 ? frames - 1 : 0;
        LV2_ATOM_SEQUENCE_FOREACH(instance.midi, event) {
            if (event->body.type != instance.midiEvent) continue;
            ControlChange message;
            ParameterChange change;
            if (!decodeControlChange(reinterpret_cast<const uint8_t*>(event + 1), event->body.size, &message) ||
                !parameterChangeOf(body, message, &change))
                continue;
            const int64_t at = event->time.frames;
            const uint32_t frame = at < done ? done : at > last ? last : static_cast<uint32_t>(at);
            if (frame > done) {
                renderFrames(instance, done, frame);
                done = frame;
            }
            body.setValue(change.index, change.value);
            body.beginBlock();
        }
    }
    renderFrames(instance, done, frames);
}

void run(LV2_Handle handle, uint32_t frames) {
    auto& instance = *static_cast<Lv2Instance*>(handle);
    EffectBody& body = *instance.body;
    Lv2Instance::ControlPort* const controls = instance.controls.get();
    const uint32_t count = instance.layout.controls;
    for (uint32_t i = 0; i < count; ++i) {
        if (controls[i].value == nullptr) continue;
        const float port = *controls[i].value;
        if (controls[i].applied == floatBits(port)) continue;  // the usual case: unchanged
        controls[i].applied = floatBits(port);
        const auto index = static_cast<int32_t>(i);
        body.setValue(index, valueOfPort(body.row(index), port, body.rate()));
    }
    if (instance.latency != nullptr) *instance.latency = static_cast<float>(body.description().initialDelay);
    // Runs of at most 256 frames; more than that in one call is a host's
    // right, so the count is limited only to what a block index can hold.
    renderWithControlChanges(instance, frames > 0x7fffffffu ? 0x7fffffffu : frames);
}

void cleanup(LV2_Handle handle) { delete static_cast<Lv2Instance*>(handle); }

const void* extensionData(const char*) { return nullptr; }

const LV2_Descriptor kDescriptor = {SUITE_LV2_URI, instantiate, connectPort, activate,
                                    run,           nullptr,     cleanup,     extensionData};

}  // namespace

// LV2_SYMBOL_EXPORT holds the extern "C".
LV2_SYMBOL_EXPORT const LV2_Descriptor* lv2_descriptor(uint32_t index) { return index == 0 ? &kDescriptor : nullptr; }
