// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
#include "clap_plugin.h"

#include <clap/ext/audio-ports.h>
#include <clap/ext/latency.h>
#include <clap/ext/note-ports.h>
#include <clap/ext/params.h>
#include <clap/ext/state.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <vector>

#include "body_factory.h"
#include "bypass_delay.h"
#include "control_change.h"
#include "edition_start.h"
#include "factory_program_list.h"
#include "parameter_text.h"
#include "state_layout.h"
#include "text.h"

namespace {

// The longest state a plug-in of ours writes is far below this; more is
// not one of ours.
constexpr size_t kMaxStateBytes = 64 * 1024;

class ClapPlugin {
public:
    ClapPlugin(const clap_host_t* clapHost, const clap_plugin_descriptor_t* descriptor) : host(clapHost) {
        plugin.desc = descriptor;
        plugin.plugin_data = this;
        plugin.init = [](const clap_plugin_t* p) { return self(p).init(); };
        plugin.destroy = [](const clap_plugin_t* p) { delete &self(p); };
        plugin.activate = [](const clap_plugin_t* p, double rate, uint32_t, uint32_t) {
            return self(p).activate(rate);
        };
        plugin.deactivate = [](const clap_plugin_t*) {};
        plugin.start_processing = [](const clap_plugin_t*) { return true; };
        plugin.stop_processing = [](const clap_plugin_t*) {};
        plugin.reset = [](const clap_plugin_t* p) { self(p).reset(); };
        plugin.process = [](const clap_plugin_t* p, const clap_process_t* process) { return self(p).process(process); };
        plugin.get_extension = [](const clap_plugin_t* p, const char* id) { return self(p).extension(id); };
        plugin.on_main_thread = [](const clap_plugin_t*) {};
    }

    clap_plugin_t plugin{};

    static ClapPlugin& self(const clap_plugin_t* p) { return *static_cast<ClapPlugin*>(p->plugin_data); }

    // Main thread.
    bool init() {
        try {
            body = createEffectBody();
            bypassDelay.emplace(body->description().initialDelay);
        } catch (const std::bad_alloc&) {
            return false;
        }
        latent = body->description().initialDelay > 0;
        path.store(pathFor(false), std::memory_order_relaxed);
        return startEdition(*body, EffectBody::kDefaultRate);
    }

    bool activate(double rate) {
        if (body == nullptr || !(rate > 0.0) || !body->setRate(static_cast<float>(rate))) return false;
        body->requestReset();
        bypassDelay->clear();  // not processing yet: the audio thread is not in it
        return true;
    }

    // Audio thread.
    void reset() {
        if (body == nullptr) return;
        body->requestReset();
        bypassDelay->clear();
    }

    const void* extension(const char* id) const;

    // --- events -----------------------------------------------------------

    // Any thread the headers allow for events: a value, a control change.
    void apply(const clap_event_header_t* event, const clap_output_events_t* out) {
        // Before init has made the body and the bypass line there is
        // nothing to set.
        if (path.load(std::memory_order_relaxed) == BlockPath::Unready || event == nullptr ||
            event->space_id != CLAP_CORE_EVENT_SPACE_ID)
            return;
        if (event->type == CLAP_EVENT_PARAM_VALUE && event->size >= sizeof(clap_event_param_value_t)) {
            const auto* change = reinterpret_cast<const clap_event_param_value_t*>(event);
            setParameter(change->param_id, change->value);
        } else if (event->type == CLAP_EVENT_MIDI && event->size >= sizeof(clap_event_midi_t)) {
            const auto* midi = reinterpret_cast<const clap_event_midi_t*>(event);
            ControlChange change{};
            ParameterChange parameter{};
            if (!decodeControlChange(midi->data, 3, &change) || !parameterChangeOf(*body, change, &parameter)) return;
            body->setValue(parameter.index, parameter.value);
            tellHost(out, event->time, parameter);
        }
    }

    void setParameter(clap_id id, double value) {
        if (std::isnan(value)) return;
        const float stored = static_cast<float>(std::clamp(value, 0.0, 1.0));
        if (id == kBypassId) {
            bypass.store(stored, std::memory_order_relaxed);
            path.store(pathFor(stored >= 0.5f), std::memory_order_relaxed);
        } else if (id < static_cast<clap_id>(body->parameterCount)) {
            body->setValue(static_cast<int32_t>(id), stored);
        }
    }

    // A value a control change set, so the host's control follows it (not
    // recorded as automation: the controller is the source).
    static void tellHost(const clap_output_events_t* out, uint32_t time, const ParameterChange& parameter) {
        if (out == nullptr || out->try_push == nullptr) return;
        clap_event_param_value_t event{};
        event.header = {sizeof(event), time, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_PARAM_VALUE, CLAP_EVENT_DONT_RECORD};
        event.param_id = static_cast<clap_id>(parameter.index);
        event.note_id = -1;
        event.port_index = -1;
        event.channel = -1;
        event.key = -1;
        event.value = parameter.value;
        out->try_push(out, &event.header);
    }

    // --- processing -------------------------------------------------------

    // The longest block of the body: what its frame count can hold.
    static constexpr uint32_t kMaxBlock = 0x7fffffffu;

    // What a block does besides the body's render: nothing, remember the
    // input for the bypass path (a plug-in with latency), or pass the input
    // by the bypass path; Unready until init has made the body and the
    // bypass line.
    enum class BlockPath : uint8_t { Plain, Remembering, Bypassed, Unready };
    BlockPath pathFor(bool bypassed) const {
        return bypassed ? BlockPath::Bypassed : latent ? BlockPath::Remembering : BlockPath::Plain;
    }

    // The main stereo input's and output's channels; null where the call
    // has no such ports or buffers.
    static float* const* channelsOf(const clap_audio_buffer_t* buffers, uint32_t count) {
        if (count < 1 || buffers == nullptr || buffers->channel_count < 2) return nullptr;
        float* const* channels = buffers->data32;
        return channels != nullptr && channels[0] != nullptr && channels[1] != nullptr ? channels : nullptr;
    }

    clap_process_status process(const clap_process_t* process) {
        if (process == nullptr) return CLAP_PROCESS_ERROR;
        const clap_input_events_t* events = process->in_events;
        const uint32_t eventCount = events != nullptr && events->size != nullptr ? events->size(events) : 0;
        if (eventCount != 0) return processInSegments(process, eventCount);
        // The usual call: no event, 1 to kMaxBlock frames, the stereo
        // buffers there, so one block of the body. (Before init has made
        // the body the path is Unready, and the segments' way says so.)
        const uint32_t frames = process->frames_count;
        if (frames - 1 < kMaxBlock) {
            float* const* in = channelsOf(process->audio_inputs, process->audio_inputs_count);
            float* const* out = channelsOf(process->audio_outputs, process->audio_outputs_count);
            if (in != nullptr && out != nullptr) {
                const BlockPath now = path.load(std::memory_order_relaxed);
                if (now == BlockPath::Plain) {
                    process->audio_outputs[0].constant_mask = 0;
                    body->renderBlock(in, out, static_cast<int32_t>(frames));
                    return CLAP_PROCESS_CONTINUE;
                }
                if (now != BlockPath::Unready) {
                    process->audio_outputs[0].constant_mask = 0;
                    renderBlockBy(in[0], in[1], out[0], out[1], static_cast<int32_t>(frames));
                    return CLAP_PROCESS_CONTINUE;
                }
            }
        }
        return processInSegments(process, 0);
    }

    // The call in segments, one block of the body each: split at every event
    // (the frames before it render with the values before it; events at one
    // frame, before the block's first or past its last apply in their order
    // at the frame reached) and wherever a block index ends. Without audio
    // the values still change, and the call is an error.
    __attribute__((noinline)) clap_process_status processInSegments(const clap_process_t* process,
                                                                    uint32_t eventCount) {
        if (path.load(std::memory_order_relaxed) == BlockPath::Unready) return CLAP_PROCESS_ERROR;
        float* const* in = channelsOf(process->audio_inputs, process->audio_inputs_count);
        float* const* out = channelsOf(process->audio_outputs, process->audio_outputs_count);
        const bool audio = in != nullptr && out != nullptr;
        if (audio) process->audio_outputs[0].constant_mask = 0;
        const clap_input_events_t* events = process->in_events;
        const uint32_t frames = process->frames_count;
        uint32_t done = 0;
        for (uint32_t next = 0; next < eventCount; ++next) {
            const clap_event_header_t* event = events->get(events, next);
            if (event == nullptr) continue;
            if (event->time > done && done < frames) {
                const uint32_t until = std::min(event->time, frames);
                if (audio) renderFrames(in, out, done, until);
                done = until;
            }
            apply(event, process->out_events);
        }
        if (audio) renderFrames(in, out, done, frames);
        return audio ? CLAP_PROCESS_CONTINUE : CLAP_PROCESS_ERROR;
    }

    // Frames [from, to) in blocks of the body of at most kMaxBlock frames.
    void renderFrames(float* const* in, float* const* out, uint32_t from, uint32_t to) {
        while (from < to) {
            const uint32_t n = std::min(to - from, kMaxBlock);
            const float* blockIn[2] = {in[0] + from, in[1] + from};
            float* blockOut[2] = {out[0] + from, out[1] + from};
            renderBlock(blockIn, blockOut, static_cast<int32_t>(n));
            from += n;
        }
    }

    // One block of the body (1 to kMaxBlock frames): the values as they are
    // at its first frame.
    void renderBlock(const float* const* in, float* const* out, int32_t frames) {
        const BlockPath now = path.load(std::memory_order_relaxed);
        if (now == BlockPath::Plain) {
            body->renderBlock(in, out, frames);
        } else {
            renderBlockBy(in[0], in[1], out[0], out[1], frames);
        }
    }

    // renderBlock where the block does more than the body's render. A
    // block of a few frames remembers inline and ends in the body's block;
    // the rest is out of line, so that the usual block keeps no registers
    // for it.
    void renderBlockBy(const float* inL, const float* inR, float* outL, float* outR, int32_t frames) {
        const BlockPath now = path.load(std::memory_order_relaxed);
        if (now == BlockPath::Remembering && frames <= BypassDelay::kFewFrames) {
            // The bypass path hears the inputs before the body writes the
            // outputs, which may lie on them.
            bypassDelay->remember(inL, inR, frames);
            body->renderBlock(inL, inR, outL, outR, frames);
            return;
        }
        renderLongOrBypassedBlock(now, inL, inR, outL, outR, frames);
    }

    __attribute__((noinline)) void renderLongOrBypassedBlock(BlockPath now, const float* inL, const float* inR,
                                                             float* outL, float* outR, int32_t frames) {
        body->beginBlock();
        if (now == BlockPath::Bypassed) {
            bypassDelay->renderBypassed(*body, inL, inR, outL, outR, frames);
            return;
        }
        bypassDelay->remember(inL, inR, frames);
        body->render(inL, inR, outL, outR, frames);
    }

    // --- parameters (main thread; flush also on the audio thread) ---------

    uint32_t parameterCount() const { return static_cast<uint32_t>(body->parameterCount) + 1; }

    bool parameterInfo(uint32_t index, clap_param_info_t* info) const {
        if (info == nullptr || index >= parameterCount()) return false;
        *info = {};
        if (index == static_cast<uint32_t>(body->parameterCount)) {
            info->id = kBypassId;
            info->flags = CLAP_PARAM_IS_BYPASS | CLAP_PARAM_IS_STEPPED | CLAP_PARAM_IS_AUTOMATABLE;
            copyText(info->name, "Bypass", CLAP_NAME_SIZE);
            info->max_value = 1.0;
            return true;
        }
        const auto row = static_cast<int32_t>(index);
        info->id = index;
        info->flags = CLAP_PARAM_IS_AUTOMATABLE;
        copyText(info->name, body->row(row).name, CLAP_NAME_SIZE);
        info->min_value = 0.0;
        info->max_value = 1.0;
        info->default_value = factoryProgramValues(body->description(), 0)[row];
        return true;
    }

    bool parameterValue(clap_id id, double* value) const {
        if (value == nullptr) return false;
        if (id == kBypassId) {
            *value = bypass.load(std::memory_order_relaxed);
        } else if (id < static_cast<clap_id>(body->parameterCount)) {
            *value = body->value(static_cast<int32_t>(id));
        } else {
            return false;
        }
        return true;
    }

    bool valueToText(clap_id id, double value, char* text, uint32_t size) const {
        if (text == nullptr || size == 0) return false;
        const int capacity = static_cast<int>(std::min<uint32_t>(size, 1024));
        if (id == kBypassId) {
            copyText(text, value >= 0.5 ? "On" : "Off", capacity);
            return true;
        }
        if (id >= static_cast<clap_id>(body->parameterCount)) return false;
        const ParameterInfo& row = body->row(static_cast<int32_t>(id));
        char shown[kDisplayTextSize + 1 + kDisplayTextSize];
        if (!displayTextOf(row, static_cast<float>(value), body->rate(), shown)) return false;
        const char* label = labelOf(row);
        if (label[0] != '\0') {
            const size_t used = std::strlen(shown);
            shown[used] = ' ';
            copyText(shown + used + 1, label, kDisplayTextSize);
        }
        copyText(text, shown, capacity);
        return true;
    }

    bool textToValue(clap_id id, const char* text, double* value) const {
        if (text == nullptr || value == nullptr) return false;
        if (id == kBypassId) {
            double number = 0.0;
            if (std::strcmp(text, "On") == 0 || std::strcmp(text, "on") == 0) {
                *value = 1.0;
            } else if (std::strcmp(text, "Off") == 0 || std::strcmp(text, "off") == 0) {
                *value = 0.0;
            } else if (readNumberWithLabel(text, nullptr, &number) && !std::isnan(number)) {
                *value = number >= 0.5 ? 1.0 : 0.0;
            } else {
                return false;
            }
            return true;
        }
        if (id >= static_cast<clap_id>(body->parameterCount)) return false;
        float stored = 0.0f;
        if (!valueOfText(body->row(static_cast<int32_t>(id)), text, body->rate(), &stored)) return false;
        *value = stored;
        return true;
    }

    void flush(const clap_input_events_t* in, const clap_output_events_t* out) {
        if (in == nullptr || in->size == nullptr) return;
        const uint32_t count = in->size(in);
        for (uint32_t i = 0; i < count; ++i) apply(in->get(in, i), out);
    }

    // --- state (main thread) ------------------------------------------------

    bool save(const clap_ostream_t* stream) const {
        if (stream == nullptr || stream->write == nullptr) return false;
        std::vector<uint8_t> bytes;
        try {
            bytes = stateBytes(*body, program);
        } catch (const std::bad_alloc&) {
            return false;
        }
        for (size_t done = 0; done < bytes.size();) {
            const int64_t wrote = stream->write(stream, bytes.data() + done, bytes.size() - done);
            if (wrote <= 0) return false;
            done += static_cast<size_t>(wrote);
        }
        return true;
    }

    bool load(const clap_istream_t* stream) {
        if (stream == nullptr || stream->read == nullptr) return false;
        std::vector<uint8_t> bytes;
        try {
            uint8_t chunk[4096];
            for (;;) {
                const int64_t got = stream->read(stream, chunk, sizeof(chunk));
                if (got < 0) return false;
                if (got == 0) break;
                bytes.insert(bytes.end(), chunk, chunk + std::min<int64_t>(got, sizeof(chunk)));
                if (bytes.size() > kMaxStateBytes) return false;
            }
        } catch (const std::bad_alloc&) {
            return false;
        }
        SavedState state{};
        if (!readState(body->description(), bytes.data(), bytes.size(), &state)) return false;
        applyState(*body, state);
        program = state.program;
        if (host != nullptr && host->get_extension != nullptr) {
            const auto* params = static_cast<const clap_host_params_t*>(host->get_extension(host, CLAP_EXT_PARAMS));
            if (params != nullptr && params->rescan != nullptr) params->rescan(host, CLAP_PARAM_RESCAN_VALUES);
        }
        return true;
    }

    const clap_host_t* host;
    std::unique_ptr<EffectBody> body;
    std::optional<BypassDelay> bypassDelay;  // made by init, in place
    bool latent = false;                     // a latency, so a bypass path to keep fed
    std::atomic<float> bypass{0.0f};
    std::atomic<BlockPath> path{BlockPath::Unready};  // follows bypass
    // The program the state names: program 0 until a state names another
    // (the format has no program list).
    int32_t program = 0;
};

// The extensions' tables.

const clap_plugin_audio_ports_t kAudioPorts = {
    [](const clap_plugin_t*, bool) -> uint32_t { return 1; },
    [](const clap_plugin_t*, uint32_t index, bool isInput, clap_audio_port_info_t* info) {
        if (index != 0 || info == nullptr) return false;
        *info = {};
        info->id = 0;
        copyText(info->name, isInput ? "Input" : "Output", CLAP_NAME_SIZE);
        info->flags = CLAP_AUDIO_PORT_IS_MAIN;
        info->channel_count = 2;
        info->port_type = CLAP_PORT_STEREO;
        info->in_place_pair = 0;
        return true;
    }};
const clap_plugin_note_ports_t kNotePorts = {
    [](const clap_plugin_t*, bool isInput) -> uint32_t { return isInput ? 1 : 0; },
    [](const clap_plugin_t*, uint32_t index, bool isInput, clap_note_port_info_t* info) {
        if (index != 0 || !isInput || info == nullptr) return false;
        *info = {};
        info->id = 0;
        info->supported_dialects = CLAP_NOTE_DIALECT_MIDI;
        info->preferred_dialect = CLAP_NOTE_DIALECT_MIDI;
        copyText(info->name, "MIDI In", CLAP_NAME_SIZE);
        return true;
    }};
const clap_plugin_params_t kParams = {
    [](const clap_plugin_t* p) { return ClapPlugin::self(p).parameterCount(); },
    [](const clap_plugin_t* p, uint32_t index, clap_param_info_t* info) {
        return ClapPlugin::self(p).parameterInfo(index, info);
    },
    [](const clap_plugin_t* p, clap_id id, double* value) { return ClapPlugin::self(p).parameterValue(id, value); },
    [](const clap_plugin_t* p, clap_id id, double value, char* text, uint32_t size) {
        return ClapPlugin::self(p).valueToText(id, value, text, size);
    },
    [](const clap_plugin_t* p, clap_id id, const char* text, double* value) {
        return ClapPlugin::self(p).textToValue(id, text, value);
    },
    [](const clap_plugin_t* p, const clap_input_events_t* in, const clap_output_events_t* out) {
        ClapPlugin::self(p).flush(in, out);
    }};
const clap_plugin_state_t kState = {
    [](const clap_plugin_t* p, const clap_ostream_t* stream) { return ClapPlugin::self(p).save(stream); },
    [](const clap_plugin_t* p, const clap_istream_t* stream) { return ClapPlugin::self(p).load(stream); }};
const clap_plugin_latency_t kLatency = {[](const clap_plugin_t* p) -> uint32_t {
    return static_cast<uint32_t>(std::max(0, ClapPlugin::self(p).body->description().initialDelay));
}};

const void* ClapPlugin::extension(const char* id) const {
    if (id == nullptr) return nullptr;
    if (std::strcmp(id, CLAP_EXT_AUDIO_PORTS) == 0) return &kAudioPorts;
    if (std::strcmp(id, CLAP_EXT_PARAMS) == 0) return &kParams;
    if (std::strcmp(id, CLAP_EXT_STATE) == 0) return &kState;
    if (std::strcmp(id, CLAP_EXT_LATENCY) == 0) return &kLatency;
    if (std::strcmp(id, CLAP_EXT_NOTE_PORTS) == 0 && body != nullptr && body->receivesMidi()) return &kNotePorts;
    return nullptr;
}

}  // namespace

const clap_plugin_t* createClapPlugin(const clap_host_t* host, const clap_plugin_descriptor_t* descriptor) {
    auto* instance = new (std::nothrow) ClapPlugin(host, descriptor);
    return instance == nullptr ? nullptr : &instance->plugin;
}
