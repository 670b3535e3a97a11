// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// The VST3 edition of a plug-in: one object that is both the component
// (with its audio processor) and the edit controller, around one body.
//
// One object, not two joined by connection points: the body already keeps
// every value where any thread may set it and the audio thread picks it up
// at a block start, so a second object would only hold a copy of each
// value to be kept in step through messages. The object says it is not
// distributable (a host may not run its halves in two processes).
//
// The two halves still keep their own values, as the format has it: the
// processor renders with what the parameter queues of process() and the
// component state bring, at their sample offsets; the controller answers
// the host's questions from the values the host last gave it
// (set_parameter_normalised, the component state). A controller-side
// change never reaches the audio before the host sends it through a queue,
// so automation stays exact to the sample.
#pragma once

#include <travesty/audio_processor.h>
#include <travesty/component.h>
#include <travesty/edit_controller.h>
#include <travesty/unit.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "bypass_delay.h"
#include "effect_body.h"
#include "state_layout.h"
#include "vst3_parameters.h"

class Vst3Effect {
public:
    // Throws std::bad_alloc where the memory cannot be had.
    explicit Vst3Effect(std::unique_ptr<EffectBody> body);
    ~Vst3Effect();
    Vst3Effect(const Vst3Effect&) = delete;
    Vst3Effect& operator=(const Vst3Effect&) = delete;

    // False where not even the first engine set could be built.
    bool ready() const { return started; }

    // FUnknown. query answers with a reference added, or nullptr; the object
    // deletes itself when the last reference goes.
    void* query(const v3_tuid iid);
    uint32_t ref();
    uint32_t unref();

    // IPluginBase
    v3_result initialize(v3_funknown** context);
    v3_result terminate();

    // IComponent
    int32_t busCount(int32_t mediaType, int32_t direction) const;
    v3_result busInfo(int32_t mediaType, int32_t direction, int32_t index, v3_bus_info* info) const;
    v3_result activateBus(int32_t mediaType, int32_t direction, int32_t index) const;
    v3_result setActive(bool active);
    v3_result setState(v3_bstream** stream);
    v3_result getState(v3_bstream** stream) const;

    // IAudioProcessor
    v3_result setBusArrangements(const v3_speaker_arrangement* inputs, int32_t inputCount,
                                 const v3_speaker_arrangement* outputs, int32_t outputCount) const;
    v3_result busArrangement(int32_t direction, int32_t index, v3_speaker_arrangement* arrangement) const;
    uint32_t latency() const;
    v3_result setupProcessing(const v3_process_setup* setup);
    v3_result process(v3_process_data* data);

    // IEditController
    v3_result setComponentState(v3_bstream** stream);
    int32_t parameterCount() const { return parameters.count(); }
    v3_result parameterInfo(int32_t position, v3_param_info* info) const;
    v3_result textOf(v3_param_id id, double normalized, v3_str_128 text) const;
    v3_result valueOfText(v3_param_id id, const int16_t* text, double* normalized) const;
    double plainOf(v3_param_id id, double normalized) const;
    double normalizedOf(v3_param_id id, double plain) const;
    double controllerValue(v3_param_id id) const;
    v3_result setControllerValue(v3_param_id id, double normalized);

    // IMidiMapping
    v3_result controllerAssignment(int32_t bus, int16_t channel, int16_t controller, v3_param_id* id) const;

    // IUnitInfo: one root unit whose program list holds the factory programs.
    static constexpr int32_t kProgramListId = 1;
    v3_result unitInfo(int32_t index, v3_unit_info* info) const;
    int32_t programListCount() const;
    v3_result programListInfo(int32_t index, v3_program_list_info* info) const;
    v3_result programName(int32_t listId, int32_t program, v3_str_128 name) const;

private:
    // One interface of the object as the host holds it: a pointer to the
    // interface's function table, and the way back to the object.
    struct Face {
        const void* table;
        Vst3Effect* owner;
    };
    friend struct Vst3Faces;
    static Vst3Effect& of(void* face) { return *static_cast<Face*>(face)->owner; }
    // The processor face's process: process itself, built in beside it (a
    // jump less in every call).
    static v3_result V3_API processOfFace(void* face, v3_process_data* data);
    void bindFaces();

    // One parameter queue of a process call, read point by point.
    struct QueueCursor {
        v3_param_value_queue** queue;
        const Vst3Parameters::Parameter* parameter;
        int32_t count;
        int32_t next;
        int32_t offset;  // of point `next`, limited to the call's frames
        double value;
    };
    static constexpr int32_t kMaxQueues = 256;

    bool advance(QueueCursor& cursor, int32_t frames) const;
    // Applies a queue point at `offset`; the rows it changes besides its own
    // parameter (a program, a controller's row) are reported to the host
    // among the call's output changes.
    void apply(const Vst3Parameters::Parameter& parameter, double normalized, int32_t offset,
               v3_param_changes** reports);
    void report(v3_param_changes** changes, int32_t row, int32_t offset) const;
    void loadProgram(int32_t program);
    // A call with points to apply, or without buffers to render.
    void processWithPoints(v3_process_data& data, int32_t queueCount);
    // Audio thread: the bypass line's clear, where setActive asked for one.
    void takeUpBypassClear();
    // A whole block without points (1 or more frames), bypassed or
    // remembering the input for the bypass path; the long or bypassed one.
    __attribute__((noinline)) void renderWholeBlock(const float* inL, const float* inR, float* outL, float* outR,
                                                    int32_t frames);
    __attribute__((noinline)) void renderLongOrBypassedBlock(const float* inL, const float* inR, float* outL,
                                                             float* outR, int32_t frames);
    // Renders `frames` (1 or more) of a block the body has begun, bypassed
    // or not.
    void renderSpan(const float* inL, const float* inR, float* outL, float* outR, int32_t frames);
    int32_t programOf(double normalized) const;
    // A component state from the host's stream, read whole and checked.
    bool readComponentState(v3_bstream** stream, SavedState& state) const;
    // Shows values (one per row) and a program as the controller's.
    void showValues(const float* values, int32_t program);

    std::unique_ptr<EffectBody> body;
    const EffectInfo& info;
    const Vst3Parameters parameters;
    BypassDelay bypassDelay;
    std::vector<QueueCursor> cursors;  // kMaxQueues, made once
    std::atomic<uint32_t> references{0};
    std::atomic<int32_t> currentProgram{0};  // the processor's
    std::atomic<bool> clearBypassDelay{false};
    // What a span does besides the body's render (audio thread): nothing,
    // remember the input for the bypass path (a plug-in with latency), or
    // pass the input by the bypass path.
    enum class SpanPath : uint8_t { Plain, Remembering, Bypassed };
    SpanPath spanPathFor(bool bypassed) const {
        return bypassed ? SpanPath::Bypassed : info.initialDelay > 0 ? SpanPath::Remembering : SpanPath::Plain;
    }
    SpanPath spanPath = SpanPath::Plain;
    bool started = false;
    // The controller's values, normalized, one per entry of `parameters`.
    std::vector<double> shown;

    Face component;
    Face processor;
    Face controller;
    Face midiMapping;
    Face units;
    Face contextRequirements;
};
