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
#include "lv2_control_inputs.h"
#include "lv2_port_layout.h"

namespace {

struct Lv2Instance {
    explicit Lv2Instance(std::unique_ptr<EffectBody> effectBody)
        : body(std::move(effectBody)),
          layout(*body),
          controls(layout.controls),
          latencyFrames(static_cast<float>(body->description().initialDelay)) {
        noEvents.atom.size = sizeof(LV2_Atom_Sequence_Body);
    }

    // Whether all four audio buffers are connected.
    bool audioConnected() const {
        return inputs[0] != nullptr && inputs[1] != nullptr && outputs[0] != nullptr && outputs[1] != nullptr;
    }

    std::unique_ptr<EffectBody> body;
    const Lv2PortLayout layout;
    Lv2ControlInputs controls;
    const float* inputs[2] = {nullptr, nullptr};
    float* outputs[2] = {nullptr, nullptr};
    bool audioReady = false;  // audioConnected(), kept up by connectPort
    const float latencyFrames;
    // The latency port, or a value of the instance's own while it is not
    // connected: a run writes it either way.
    float* latency = &latencyIgnored;
    float latencyIgnored = 0.0f;
    // The MIDI port, or an empty sequence of the instance's own while it is
    // not connected or there is no URID map to read it by.
    const LV2_Atom_Sequence* midi = &noEvents;
    LV2_Atom_Sequence noEvents{};
    LV2_URID midiEvent = 0;
    // The run for the control ports as connected (chooseRun).
    void (*runConnected)(Lv2Instance& instance, uint32_t frames) = nullptr;
};

// Chooses the instance's run for its control ports as now connected.
void chooseRun(Lv2Instance& instance);

LV2_Handle instantiate(const LV2_Descriptor*, double rate, const char*, const LV2_Feature* const* features) {
    try {
        auto instance = std::make_unique<Lv2Instance>(createEffectBody());
        EffectBody& body = *instance->body;
        if (!startEdition(body, static_cast<float>(rate))) return nullptr;
        chooseRun(*instance);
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
        instance.controls.connect(port, static_cast<const float*>(data));
        chooseRun(instance);
    } else if (port == layout.audioIn(0) || port == layout.audioIn(1)) {
        instance.inputs[port - layout.audioIn(0)] = static_cast<const float*>(data);
    } else if (port == layout.audioOut(0) || port == layout.audioOut(1)) {
        instance.outputs[port - layout.audioOut(0)] = static_cast<float*>(data);
    } else if (port == layout.latency()) {
        instance.latency = data != nullptr ? static_cast<float*>(data) : &instance.latencyIgnored;
    } else if (port == layout.midi()) {
        const bool readable = data != nullptr && instance.midiEvent != 0;
        instance.midi = readable ? static_cast<const LV2_Atom_Sequence*>(data) : &instance.noEvents;
    }
    instance.audioReady = instance.audioConnected();
}

void activate(LV2_Handle handle) { static_cast<Lv2Instance*>(handle)->body->requestReset(); }

// Renders frames [from, to) of the buffers, where all four are connected.
void renderFrames(Lv2Instance& instance, uint32_t from, uint32_t to) {
    if (to <= from || !instance.audioReady) return;
    const float* inputs[2] = {instance.inputs[0] + from, instance.inputs[1] + from};
    float* outputs[2] = {instance.outputs[0] + from, instance.outputs[1] + from};
    instance.body->render(inputs, outputs, static_cast<int32_t>(to - from));
}

// The block, split at each control change: the frames before it render
// with the values before it. An event's frame is taken as the block's last
// frame where it lies beyond, and as the frame reached where it lies before
// (out of order: the sequence's order holds); events at one frame apply in
// their order. Out of line, so that a run without events keeps a short
// frame.
__attribute__((noinline)) void renderWithControlChanges(Lv2Instance& instance, uint32_t frames) {
    EffectBody& body = *instance.body;
    body.beginBlock();
    uint32_t done = 0;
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
    renderFrames(instance, done, frames);
}

bool hasEvents(const LV2_Atom_Sequence& sequence) { return sequence.atom.size > sizeof(LV2_Atom_Sequence_Body); }

// A run after the control ports were looked at: the block rendered in one
// or split at the MIDI port's control changes. Inline where it ends a run
// without changes, so that such a run keeps no frame and ends in the body's.
inline void renderBlockOf(Lv2Instance& instance, uint32_t frames) {
    EffectBody& body = *instance.body;
    *instance.latency = instance.latencyFrames;
    // Runs of at most 256 frames; more than that in one call is a host's
    // right, so the count is limited only to what a block index can hold.
    const uint32_t count = frames > 0x7fffffffu ? 0x7fffffffu : frames;
    if (hasEvents(*instance.midi)) {
        renderWithControlChanges(instance, count);
    } else if (instance.audioReady) {  // the usual block: one render
        body.renderBlock(instance.inputs, instance.outputs, static_cast<int32_t>(count));
    } else {
        body.beginBlock();
    }
}

// A run where a control port's value changed.
__attribute__((noinline)) void runAfterChanges(Lv2Instance& instance, uint32_t frames) {
    instance.controls.applyChanges(*instance.body);
    renderBlockOf(instance, frames);
}

// A run, with the comparison of the control ports as Lv2ControlInputs::runFor
// chose it inline.
template <class Layout, uint32_t Count>
struct RunWith {
    static void run(Lv2Instance& instance, uint32_t frames) {
        if (instance.controls.changesWaiting<Layout, Count>()) {
            runAfterChanges(instance, frames);
        } else {
            renderBlockOf(instance, frames);
        }
    }
};

void chooseRun(Lv2Instance& instance) { instance.runConnected = instance.controls.runFor<RunWith>(); }

void run(LV2_Handle handle, uint32_t frames) {
    auto& instance = *static_cast<Lv2Instance*>(handle);
    instance.runConnected(instance, frames);
}

void cleanup(LV2_Handle handle) { delete static_cast<Lv2Instance*>(handle); }

const void* extensionData(const char*) { return nullptr; }

const LV2_Descriptor kDescriptor = {SUITE_LV2_URI, instantiate, connectPort, activate,
                                    run,           nullptr,     cleanup,     extensionData};

}  // namespace

// LV2_SYMBOL_EXPORT holds the extern "C".
LV2_SYMBOL_EXPORT const LV2_Descriptor* lv2_descriptor(uint32_t index) { return index == 0 ? &kDescriptor : nullptr; }
