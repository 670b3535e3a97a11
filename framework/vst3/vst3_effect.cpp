// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
#include "vst3_effect.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <new>

#include "control_change.h"
#include "edition_start.h"
#include "factory_program_list.h"
#include "parameter_ports.h"
#include "parameter_text.h"
#include "text.h"
#include "vst3_stream.h"
#include "vst3_text.h"

namespace {

constexpr v3_speaker_arrangement kStereo = V3_SPEAKER_L | V3_SPEAKER_R;
// A state larger than this is no state of ours.
constexpr size_t kStateLimit = 1 << 16;

bool isAudio(int32_t mediaType) { return mediaType == V3_AUDIO; }

// The channels of a process call's first bus where it has a left and a
// right channel, else nullptr.
float* const* stereoChannels(const v3_audio_bus_buffers* buses, int32_t busCount) {
    if (buses == nullptr || busCount < 1 || buses[0].num_channels < 2) return nullptr;
    float* const* channels = buses[0].channel_buffers_32;
    if (channels == nullptr || channels[0] == nullptr || channels[1] == nullptr) return nullptr;
    return channels;
}

}  // namespace

Vst3Effect::Vst3Effect(std::unique_ptr<EffectBody> effectBody)
    : body(std::move(effectBody)),
      info(body->description()),
      parameters(*body),
      bypassDelay(info.initialDelay),
      cursors(kMaxQueues),
      shown(static_cast<size_t>(parameters.count()), 0.0) {
    spanPath = spanPathFor(false);
    started = startEdition(*body, EffectBody::kDefaultRate);
    for (int32_t i = 0; i < parameters.count(); ++i) {
        const Vst3Parameters::Parameter& p = *parameters.at(i);
        if (p.kind == Vst3Parameters::Kind::Row) shown[static_cast<size_t>(i)] = body->value(p.index);
    }
    bindFaces();
}

Vst3Effect::~Vst3Effect() = default;

uint32_t Vst3Effect::ref() { return references.fetch_add(1, std::memory_order_relaxed) + 1; }

uint32_t Vst3Effect::unref() {
    const uint32_t left = references.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (left == 0) delete this;
    return left;
}

v3_result Vst3Effect::initialize(v3_funknown**) { return V3_OK; }
v3_result Vst3Effect::terminate() { return V3_OK; }

int32_t Vst3Effect::busCount(int32_t mediaType, int32_t direction) const {
    if (isAudio(mediaType)) return direction == V3_INPUT || direction == V3_OUTPUT ? 1 : 0;
    if (mediaType == V3_EVENT && direction == V3_INPUT) return body->receivesMidi() ? 1 : 0;
    return 0;
}

v3_result Vst3Effect::busInfo(int32_t mediaType, int32_t direction, int32_t index, v3_bus_info* bus) const {
    if (bus == nullptr || index < 0 || index >= busCount(mediaType, direction)) return V3_INVALID_ARG;
    std::memset(bus, 0, sizeof(*bus));
    bus->media_type = mediaType;
    bus->direction = direction;
    bus->bus_type = V3_MAIN;
    bus->flags = V3_DEFAULT_ACTIVE;
    if (isAudio(mediaType)) {
        bus->channel_count = 2;
        copyToUtf16(bus->bus_name, 128, direction == V3_INPUT ? "Input" : "Output");
    } else {
        bus->channel_count = 16;
        copyToUtf16(bus->bus_name, 128, "MIDI Input");
    }
    return V3_OK;
}

v3_result Vst3Effect::activateBus(int32_t mediaType, int32_t direction, int32_t index) const {
    return index >= 0 && index < busCount(mediaType, direction) ? V3_OK : V3_INVALID_ARG;
}

v3_result Vst3Effect::setActive(bool active) {
    if (!active) return V3_OK;
    if (!body->hasEngines()) return V3_NOMEM;
    body->requestReset();
    clearBypassDelay.store(true, std::memory_order_release);
    return V3_OK;
}

v3_result Vst3Effect::setBusArrangements(const v3_speaker_arrangement* inputs, int32_t inputCount,
                                         const v3_speaker_arrangement* outputs, int32_t outputCount) const {
    const bool stereo = inputs != nullptr && outputs != nullptr && inputCount == 1 && outputCount == 1 &&
                        inputs[0] == kStereo && outputs[0] == kStereo;
    return stereo ? V3_OK : V3_FALSE;
}

v3_result Vst3Effect::busArrangement(int32_t direction, int32_t index, v3_speaker_arrangement* arrangement) const {
    if (arrangement == nullptr || index != 0 || (direction != V3_INPUT && direction != V3_OUTPUT))
        return V3_INVALID_ARG;
    *arrangement = kStereo;
    return V3_OK;
}

uint32_t Vst3Effect::latency() const { return static_cast<uint32_t>(std::max(info.initialDelay, int32_t{0})); }

v3_result Vst3Effect::setupProcessing(const v3_process_setup* setup) {
    if (setup == nullptr) return V3_INVALID_ARG;
    if (setup->symbolic_sample_size != V3_SAMPLE_32) return V3_FALSE;
    const double rate = setup->sample_rate;
    if (!(rate > 0.0) || !std::isfinite(rate)) return V3_INVALID_ARG;
    // Builds the engines for the rate here, on the calling thread.
    return body->setRate(static_cast<float>(rate)) ? V3_OK : V3_NOMEM;
}

// --- Processing ---------------------------------------------------------

bool Vst3Effect::advance(QueueCursor& cursor, int32_t frames) const {
    while (cursor.next < cursor.count) {
        int32_t offset = 0;
        double value = 0.0;
        const v3_result got = v3_cpp_obj(cursor.queue)->get_point(cursor.queue, cursor.next, &offset, &value);
        if (got == V3_OK) {
            cursor.offset = std::clamp(offset, int32_t{0}, frames);
            cursor.value = value;
            return true;
        }
        ++cursor.next;  // a point the host cannot give: skipped
    }
    return false;
}

int32_t Vst3Effect::programOf(double normalized) const {
    if (info.numPrograms < 2 || std::isnan(normalized)) return 0;
    const double steps = info.numPrograms - 1;
    return static_cast<int32_t>(std::lround(std::clamp(normalized, 0.0, 1.0) * steps));
}

void Vst3Effect::loadProgram(int32_t program) {
    if (factoryProgramValues(info, program) == nullptr) return;
    applyFactoryProgram(*body, program);
    currentProgram.store(program, std::memory_order_relaxed);
}

void Vst3Effect::report(v3_param_changes** changes, int32_t row, int32_t offset) const {
    if (changes == nullptr) return;
    v3_param_id id = static_cast<v3_param_id>(row);
    int32_t index = 0;
    v3_param_value_queue** queue = v3_cpp_obj(changes)->add_param_data(changes, &id, &index);
    if (queue != nullptr) v3_cpp_obj(queue)->add_point(queue, offset, body->value(row), &index);
}

void Vst3Effect::apply(const Vst3Parameters::Parameter& parameter, double normalized, int32_t offset,
                       v3_param_changes** reports) {
    if (std::isnan(normalized)) return;  // no value: nothing changes
    switch (parameter.kind) {
        case Vst3Parameters::Kind::Row: {
            float stored = 0.0f;
            if (storedValueOf(normalized, stored)) body->setValue(parameter.index, stored);
            break;
        }
        case Vst3Parameters::Kind::Bypass: spanPath = spanPathFor(normalized >= 0.5); break;
        case Vst3Parameters::Kind::Program:
            loadProgram(programOf(normalized));
            for (int32_t row = 0; row < body->parameterCount; ++row) report(reports, row, offset);
            break;
        case Vst3Parameters::Kind::Controller: {
            const auto value = static_cast<int>(std::lround(std::clamp(normalized, 0.0, 1.0) * 127.0));
            ParameterChange change{};
            if (parameterChangeOf(*body, {0, parameter.index, value}, &change)) {
                body->setValue(change.index, change.value);
                report(reports, change.index, offset);
            }
            break;
        }
    }
}

// A span after the body's block start.
void Vst3Effect::renderSpan(const float* inL, const float* inR, float* outL, float* outR, int32_t frames) {
    if (spanPath == SpanPath::Bypassed) {
        bypassDelay.renderBypassed(*body, inL, inR, outL, outR, frames);
        return;
    }
    // The bypass path hears the input before the render, which may
    // overwrite it in place.
    if (spanPath == SpanPath::Remembering) bypassDelay.remember(inL, inR, frames);
    body->render(inL, inR, outL, outR, frames);
}

// Audio thread, before the bypass line hears or passes a frame: the clear
// setActive asked for. (A plain block, without latency and not bypassed,
// has no use for the line and leaves the request waiting.) Read first: an
// exchange in every call would cost a locked instruction.
inline void Vst3Effect::takeUpBypassClear() {
    if (clearBypassDelay.load(std::memory_order_acquire) && clearBypassDelay.exchange(false, std::memory_order_acquire))
        bypassDelay.clear();
}

// A block without points that does more than the body's render (out of
// line, so that the plain block keeps no registers for it). A block of a
// few frames with no clear waiting remembers without a call of its own and
// ends in the body's.
void Vst3Effect::renderWholeBlock(const float* inL, const float* inR, float* outL, float* outR, int32_t frames) {
    if (spanPath == SpanPath::Remembering && frames <= BypassDelay::kFewFrames &&
        !clearBypassDelay.load(std::memory_order_acquire)) {
        // renderSpan's remembering path, ending in the body's block.
        bypassDelay.remember(inL, inR, frames);
        body->renderBlock(inL, inR, outL, outR, frames);
        return;
    }
    renderLongOrBypassedBlock(inL, inR, outL, outR, frames);
}

void Vst3Effect::renderLongOrBypassedBlock(const float* inL, const float* inR, float* outL, float* outR,
                                           int32_t frames) {
    takeUpBypassClear();
    body->beginBlock();
    renderSpan(inL, inR, outL, outR, frames);
}

v3_result Vst3Effect::process(v3_process_data* data) {
    if (data == nullptr || data->symbolic_sample_size != V3_SAMPLE_32) return V3_INVALID_ARG;
    v3_param_changes** changes = data->input_params;
    const int32_t queueCount = changes != nullptr ? v3_cpp_obj(changes)->get_param_count(changes) : 0;
    if (queueCount > 0) {
        processWithPoints(*data, queueCount);
        return V3_OK;
    }
    if (data->nframes > 0) {
        // The usual call: no points, so the block is one span.
        float* const* in = stereoChannels(data->inputs, data->num_input_buses);
        float* const* out = stereoChannels(data->outputs, data->num_output_buses);
        if (in != nullptr && out != nullptr) {
            data->outputs[0].channel_silence_bitset = 0;
            if (spanPath == SpanPath::Plain) {
                body->renderBlock(in[0], in[1], out[0], out[1], data->nframes);
            } else {
                renderWholeBlock(in[0], in[1], out[0], out[1], data->nframes);
            }
            return V3_OK;
        }
    }
    processWithPoints(*data, 0);
    return V3_OK;
}

v3_result V3_API Vst3Effect::processOfFace(void* face, v3_process_data* data) { return of(face).process(data); }

void Vst3Effect::processWithPoints(v3_process_data& data, int32_t queueCount) {
    takeUpBypassClear();
    float* const* in = stereoChannels(data.inputs, data.num_input_buses);
    float* const* out = stereoChannels(data.outputs, data.num_output_buses);
    const int32_t frames = in != nullptr && out != nullptr ? std::max(data.nframes, int32_t{0}) : 0;
    if (out != nullptr) {
        data.outputs[0].channel_silence_bitset = 0;
        // Nothing to render from: silence rather than what the buffers held.
        if (in == nullptr) {
            const int32_t count = std::max(data.nframes, int32_t{0});
            std::fill(out[0], out[0] + count, 0.0f);
            std::fill(out[1], out[1] + count, 0.0f);
        }
    }

    // Every point of every queue is applied at its offset: the block is
    // rendered up to the next point, the points due there are applied, and
    // the body takes them up before the rest is rendered.
    int32_t queues = 0;
    v3_param_changes** changes = data.input_params;
    for (int32_t q = 0; q < queueCount && queues < kMaxQueues; ++q) {
        v3_param_value_queue** queue = v3_cpp_obj(changes)->get_param_data(changes, q);
        if (queue == nullptr) continue;
        const Vst3Parameters::Parameter* parameter = parameters.find(v3_cpp_obj(queue)->get_param_id(queue));
        if (parameter == nullptr) continue;
        QueueCursor& cursor = cursors[static_cast<size_t>(queues)];
        cursor = {queue, parameter, v3_cpp_obj(queue)->get_point_count(queue), 0, 0, 0.0};
        if (advance(cursor, frames)) ++queues;
    }
    int32_t position = 0;
    for (;;) {
        // The points due here, and where the next one is due.
        int32_t until = frames;
        bool pending = false;
        for (int32_t q = 0; q < queues; ++q) {
            QueueCursor& cursor = cursors[static_cast<size_t>(q)];
            while (cursor.next < cursor.count && cursor.offset <= position) {
                apply(*cursor.parameter, cursor.value, position, data.output_params);
                ++cursor.next;
                if (!advance(cursor, frames)) break;
            }
            if (cursor.next < cursor.count) {
                pending = true;
                until = std::min(until, cursor.offset);
            }
        }
        body->beginBlock();
        if (until > position)
            renderSpan(in[0] + position, in[1] + position, out[0] + position, out[1] + position, until - position);
        position = std::max(position, until);
        if (!pending) break;
    }
}

// --- State ------------------------------------------------------------------

v3_result Vst3Effect::getState(v3_bstream** stream) const {
    try {
        return writeWholeStream(stream, stateBytes(*body, currentProgram.load(std::memory_order_relaxed))) ? V3_OK
                                                                                                           : V3_FALSE;
    } catch (const std::bad_alloc&) {
        return V3_NOMEM;
    }
}

bool Vst3Effect::readComponentState(v3_bstream** stream, SavedState& state) const {
    std::vector<uint8_t> bytes;
    return readWholeStream(stream, bytes, kStateLimit) && readState(info, bytes.data(), bytes.size(), &state);
}

v3_result Vst3Effect::setState(v3_bstream** stream) {
    try {
        SavedState state{};
        if (!readComponentState(stream, state)) return V3_FALSE;
        applyState(*body, state);
        currentProgram.store(state.program, std::memory_order_relaxed);
        return V3_OK;
    } catch (const std::bad_alloc&) {
        return V3_NOMEM;
    }
}

void Vst3Effect::showValues(const float* values, int32_t program) {
    for (int32_t i = 0; i < parameters.count(); ++i) {
        const Vst3Parameters::Parameter& p = *parameters.at(i);
        if (p.kind == Vst3Parameters::Kind::Row) shown[static_cast<size_t>(i)] = values[p.index];
        if (p.kind == Vst3Parameters::Kind::Program)
            shown[static_cast<size_t>(i)] = static_cast<double>(program) / p.steps;
    }
}

v3_result Vst3Effect::setComponentState(v3_bstream** stream) {
    try {
        SavedState state{};
        if (!readComponentState(stream, state)) return V3_FALSE;
        showValues(state.values, state.program);
        return V3_OK;
    } catch (const std::bad_alloc&) {
        return V3_NOMEM;
    }
}

// --- Controller ---------------------------------------------------------------

v3_result Vst3Effect::parameterInfo(int32_t position, v3_param_info* out) const {
    const Vst3Parameters::Parameter* p = parameters.at(position);
    if (p == nullptr || out == nullptr) return V3_INVALID_ARG;
    std::memset(out, 0, sizeof(*out));
    out->param_id = p->id;
    out->step_count = p->steps;
    out->unit_id = 0;  // the root unit
    char title[64] = "";
    const char* units = "";
    switch (p->kind) {
        case Vst3Parameters::Kind::Row: {
            const ParameterInfo& row = body->row(p->index);
            copyText(title, row.name, sizeof(title));
            units = labelOf(row);
            out->flags = V3_PARAM_CAN_AUTOMATE;
            if (row.port.steps == PortSteps::Enumeration && p->steps > 0) out->flags |= V3_PARAM_IS_LIST;
            out->default_normalised_value = factoryProgramValues(info, 0)[p->index];
            break;
        }
        case Vst3Parameters::Kind::Bypass:
            copyText(title, "Bypass", sizeof(title));
            out->flags = V3_PARAM_CAN_AUTOMATE | V3_PARAM_IS_BYPASS;
            break;
        case Vst3Parameters::Kind::Program:
            copyText(title, "Program", sizeof(title));
            out->flags = V3_PARAM_IS_LIST | V3_PARAM_PROGRAM_CHANGE;
            break;
        case Vst3Parameters::Kind::Controller:
            copyText(title, "MIDI CC ", sizeof(title));
            formatInt(title + 8, static_cast<int>(sizeof(title)) - 8, p->index);
            out->flags = V3_PARAM_IS_HIDDEN;
            break;
    }
    out->default_normalised_value = std::clamp(out->default_normalised_value, 0.0, 1.0);
    copyToUtf16(out->title, 128, title);
    copyToUtf16(out->short_title, 128, title);
    copyToUtf16(out->units, 128, units);
    return V3_OK;
}

v3_result Vst3Effect::textOf(v3_param_id id, double normalized, v3_str_128 out) const {
    const Vst3Parameters::Parameter* p = parameters.find(id);
    if (p == nullptr || out == nullptr) return V3_INVALID_ARG;
    char text[kDisplayTextSize] = "";
    const double limited = std::isnan(normalized) ? 0.0 : std::clamp(normalized, 0.0, 1.0);
    switch (p->kind) {
        case Vst3Parameters::Kind::Row:
            displayTextOf(body->row(p->index), static_cast<float>(limited), body->rate(), text);
            break;
        case Vst3Parameters::Kind::Bypass: copyText(text, limited >= 0.5 ? "On" : "Off", sizeof(text)); break;
        case Vst3Parameters::Kind::Program:
            copyText(text, factoryProgramName(info, programOf(limited)), sizeof(text));
            break;
        case Vst3Parameters::Kind::Controller: formatInt(text, sizeof(text), std::lround(limited * 127.0)); break;
    }
    copyToUtf16(out, 128, text);
    return V3_OK;
}

v3_result Vst3Effect::valueOfText(v3_param_id id, const int16_t* input, double* normalized) const {
    const Vst3Parameters::Parameter* p = parameters.find(id);
    if (p == nullptr || input == nullptr || normalized == nullptr) return V3_INVALID_ARG;
    char text[128];
    copyFromUtf16(text, sizeof(text), input, 128);
    switch (p->kind) {
        case Vst3Parameters::Kind::Row: {
            float stored = 0.0f;
            if (!::valueOfText(body->row(p->index), text, body->rate(), &stored)) return V3_FALSE;
            *normalized = stored;
            return V3_OK;
        }
        case Vst3Parameters::Kind::Bypass:
            if (std::strcmp(text, "On") == 0 || std::strcmp(text, "1") == 0)
                *normalized = 1.0;
            else if (std::strcmp(text, "Off") == 0 || std::strcmp(text, "0") == 0)
                *normalized = 0.0;
            else
                return V3_FALSE;
            return V3_OK;
        case Vst3Parameters::Kind::Program:
            for (int32_t k = 0; k < info.numPrograms; ++k) {
                if (std::strcmp(text, factoryProgramName(info, k)) == 0) {
                    *normalized = static_cast<double>(k) / p->steps;
                    return V3_OK;
                }
            }
            return V3_FALSE;
        case Vst3Parameters::Kind::Controller: {
            int number = -1;
            const char* end = text + std::strlen(text);
            if (std::from_chars(text, end, number).ptr != end || number < 0 || number > 127) return V3_FALSE;
            *normalized = number / 127.0;
            return V3_OK;
        }
    }
    return V3_FALSE;
}

double Vst3Effect::plainOf(v3_param_id id, double normalized) const {
    const Vst3Parameters::Parameter* p = parameters.find(id);
    if (p == nullptr) return 0.0;
    const double limited = std::isnan(normalized) ? 0.0 : std::clamp(normalized, 0.0, 1.0);
    if (p->plainInUnit) return portValueOf(body->row(p->index), static_cast<float>(limited), body->rate()) + 0.0;
    return p->steps > 0 ? std::round(limited * p->steps) : limited;
}

double Vst3Effect::normalizedOf(v3_param_id id, double plain) const {
    const Vst3Parameters::Parameter* p = parameters.find(id);
    if (p == nullptr || std::isnan(plain)) return 0.0;
    if (p->plainInUnit) return valueOfPort(body->row(p->index), static_cast<float>(plain), body->rate());
    if (p->steps == 0) return std::clamp(plain, 0.0, 1.0);
    return std::clamp(std::round(plain), 0.0, static_cast<double>(p->steps)) / p->steps;
}

double Vst3Effect::controllerValue(v3_param_id id) const {
    for (int32_t i = 0; i < parameters.count(); ++i) {
        if (parameters.at(i)->id == id) return shown[static_cast<size_t>(i)];
    }
    return 0.0;
}

v3_result Vst3Effect::setControllerValue(v3_param_id id, double normalized) {
    if (std::isnan(normalized)) return V3_INVALID_ARG;
    const double limited = std::clamp(normalized, 0.0, 1.0);
    for (int32_t i = 0; i < parameters.count(); ++i) {
        const Vst3Parameters::Parameter& p = *parameters.at(i);
        if (p.id != id) continue;
        shown[static_cast<size_t>(i)] = limited;
        if (p.kind == Vst3Parameters::Kind::Program) {
            // The program's values, shown at once; the processor loads them
            // when the host sends the change through a queue, and reports
            // them among that call's output changes. (No restart_component
            // from here: a host may call this holding what its restart
            // handler waits for.)
            const int32_t program = programOf(limited);
            showValues(factoryProgramValues(info, program), program);
        }
        return V3_OK;
    }
    return V3_INVALID_ARG;
}

v3_result Vst3Effect::controllerAssignment(int32_t bus, int16_t channel, int16_t number, v3_param_id* id) const {
    if (id == nullptr || bus != 0 || channel < 0 || channel > 15) return V3_FALSE;
    const Vst3Parameters::Parameter* p = parameters.controller(number);
    if (p == nullptr) return V3_FALSE;
    *id = p->id;
    return V3_OK;
}

// --- Units and program list -------------------------------------------------------

v3_result Vst3Effect::unitInfo(int32_t index, v3_unit_info* unit) const {
    if (index != 0 || unit == nullptr) return V3_INVALID_ARG;
    std::memset(unit, 0, sizeof(*unit));
    unit->id = 0;
    unit->parent_unit_id = -1;
    copyToUtf16(unit->name, 128, "");
    unit->program_list_id = programListCount() > 0 ? kProgramListId : -1;
    return V3_OK;
}

int32_t Vst3Effect::programListCount() const { return parameters.find(Vst3Parameters::kProgramId) ? 1 : 0; }

v3_result Vst3Effect::programListInfo(int32_t index, v3_program_list_info* list) const {
    if (index != 0 || list == nullptr || programListCount() == 0) return V3_INVALID_ARG;
    std::memset(list, 0, sizeof(*list));
    list->id = kProgramListId;
    copyToUtf16(list->name, 128, "Factory programs");
    list->programCount = info.numPrograms;
    return V3_OK;
}

v3_result Vst3Effect::programName(int32_t listId, int32_t program, v3_str_128 name) const {
    if (listId != kProgramListId || program < 0 || program >= info.numPrograms || name == nullptr ||
        programListCount() == 0)
        return V3_INVALID_ARG;
    copyToUtf16(name, 128, factoryProgramName(info, program));
    return V3_OK;
}
