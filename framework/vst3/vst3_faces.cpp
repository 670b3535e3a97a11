// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// The function tables through which a host calls a Vst3Effect: each entry
// finds the object from the interface pointer it is called with and calls
// the object's member.
#include <travesty/edit_controller.h>

#include "vst3_effect.h"

// Gives the host a C-style way into one C++ object. The host holds a pointer to a Face, whose
// first member points to a function table, so the Face reads as the pointer to a table pointer
// that the interface expects. A call arrives with that Face as self, of() follows its owner
// pointer, and the object's member does the work; questions with a fixed answer are settled here
// without touching the object. bindFaces() must have filled the Faces before query() hands one
// out, and all of them share the object's single reference count.
struct Vst3Faces {
    static Vst3Effect& of(void* self) { return Vst3Effect::of(self); }

    // FUnknown, the same in every table.
    static v3_result V3_API query(void* self, const v3_tuid iid, void** object) {
        if (object == nullptr) return V3_INVALID_ARG;
        *object = of(self).query(iid);
        // The object's query has already added the reference on success, so none is added here. On
        // failure the caller's pointer has been set to null and holds no stale value.
        return *object != nullptr ? V3_OK : V3_NO_INTERFACE;
    }
    static uint32_t V3_API ref(void* self) { return of(self).ref(); }
    // This may drop the last reference and delete the object. The Faces are its members, so self
    // and every other interface pointer to the object go with it.
    static uint32_t V3_API unref(void* self) { return of(self).unref(); }
    // One set of entries is copied into each table, so a query or a reference through any face
    // ends at the same object.
    static constexpr v3_funknown kUnknown = {query, ref, unref};

    static v3_result V3_API initialize(void* self, v3_funknown** context) { return of(self).initialize(context); }
    static v3_result V3_API terminate(void* self) { return of(self).terminate(); }
    static constexpr v3_plugin_base kBase = {initialize, terminate};

    // IComponent
    static v3_result V3_API controllerClassId(void*, v3_tuid classId) {
        // A v3_tuid is 16 bytes. They are zeroed so that a host which overlooks the result does
        // not read an unset id.
        if (classId != nullptr) std::fill(classId, classId + 16, 0);
        return V3_NOT_IMPLEMENTED;  // the component is its own controller
    }
    static v3_result V3_API setIoMode(void*, int32_t) { return V3_OK; }
    static int32_t V3_API busCount(void* self, int32_t type, int32_t direction) {
        return of(self).busCount(type, direction);
    }
    static v3_result V3_API busInfo(void* self, int32_t type, int32_t direction, int32_t index, v3_bus_info* info) {
        return of(self).busInfo(type, direction, index, info);
    }
    static v3_result V3_API routingInfo(void*, v3_routing_info*, v3_routing_info*) { return V3_NOT_IMPLEMENTED; }
    // The on/off flag is dropped: the object is told which bus is meant, so switching a bus on and
    // switching it off get the same answer.
    static v3_result V3_API activateBus(void* self, int32_t type, int32_t direction, int32_t index, v3_bool) {
        return of(self).activateBus(type, direction, index);
    }
    static v3_result V3_API setActive(void* self, v3_bool state) { return of(self).setActive(state != 0); }
    static v3_result V3_API setState(void* self, v3_bstream** stream) { return of(self).setState(stream); }
    static v3_result V3_API getState(void* self, v3_bstream** stream) { return of(self).getState(stream); }

    // IAudioProcessor
    static v3_result V3_API setBusArrangements(void* self, v3_speaker_arrangement* inputs, int32_t inputCount,
                                               v3_speaker_arrangement* outputs, int32_t outputCount) {
        return of(self).setBusArrangements(inputs, inputCount, outputs, outputCount);
    }
    static v3_result V3_API busArrangement(void* self, int32_t direction, int32_t index,
                                           v3_speaker_arrangement* arrangement) {
        return of(self).busArrangement(direction, index, arrangement);
    }
    static v3_result V3_API canProcessSampleSize(void*, int32_t size) {
        return size == V3_SAMPLE_32 ? V3_OK : V3_FALSE;  // 32-bit samples only
    }
    static uint32_t V3_API latency(void* self) { return of(self).latency(); }
    static v3_result V3_API setupProcessing(void* self, v3_process_setup* setup) {
        return of(self).setupProcessing(setup);
    }
    // Accepted without effect; the object hears of starting and stopping through setActive.
    static v3_result V3_API setProcessing(void*, v3_bool) { return V3_OK; }
    static uint32_t V3_API tailSamples(void*) { return 0; }

    // IEditController
    static v3_result V3_API setComponentState(void* self, v3_bstream** stream) {
        return of(self).setComponentState(stream);
    }
    // The controller keeps nothing of its own: its state is empty.
    static v3_result V3_API setControllerState(void*, v3_bstream**) { return V3_OK; }
    // Succeeds without writing a byte, which matches setControllerState reading none. The
    // controller's values come back through setComponentState instead.
    static v3_result V3_API getControllerState(void*, v3_bstream**) { return V3_OK; }
    static int32_t V3_API parameterCount(void* self) { return of(self).parameterCount(); }
    static v3_result V3_API parameterInfo(void* self, int32_t position, v3_param_info* info) {
        return of(self).parameterInfo(position, info);
    }
    static v3_result V3_API textOf(void* self, v3_param_id id, double normalized, v3_str_128 text) {
        return of(self).textOf(id, normalized, text);
    }
    static v3_result V3_API valueOfText(void* self, v3_param_id id, int16_t* text, double* normalized) {
        return of(self).valueOfText(id, text, normalized);
    }
    static double V3_API plainOf(void* self, v3_param_id id, double normalized) {
        return of(self).plainOf(id, normalized);
    }
    static double V3_API normalizedOf(void* self, v3_param_id id, double plain) {
        return of(self).normalizedOf(id, plain);
    }
    static double V3_API controllerValue(void* self, v3_param_id id) { return of(self).controllerValue(id); }
    static v3_result V3_API setControllerValue(void* self, v3_param_id id, double normalized) {
        return of(self).setControllerValue(id, normalized);
    }
    // Nothing is sent to the host outside process(): the handler is not kept.
    static v3_result V3_API setComponentHandler(void*, v3_component_handler**) { return V3_OK; }
    static v3_plugin_view** V3_API createView(void*, const char*) { return nullptr; }  // no editor

    // IMidiMapping
    static v3_result V3_API controllerAssignment(void* self, int32_t bus, int16_t channel, int16_t number,
                                                 v3_param_id* id) {
        return of(self).controllerAssignment(bus, channel, number, id);
    }

    // IUnitInfo
    static int32_t V3_API unitCount(void*) { return 1; }
    static v3_result V3_API unitInfo(void* self, int32_t index, v3_unit_info* info) {
        return of(self).unitInfo(index, info);
    }
    static int32_t V3_API programListCount(void* self) { return of(self).programListCount(); }
    static v3_result V3_API programListInfo(void* self, int32_t index, v3_program_list_info* info) {
        return of(self).programListInfo(index, info);
    }
    static v3_result V3_API programName(void* self, int32_t list, int32_t program, v3_str_128 name) {
        return of(self).programName(list, program, name);
    }
    // V3_FALSE says there is nothing to give, and the text buffer is left as the caller had it.
    static v3_result V3_API programInfo(void*, int32_t, int32_t, const char*, v3_str_128) { return V3_FALSE; }
    static v3_result V3_API hasPitchNames(void*, int32_t, int32_t) { return V3_FALSE; }
    static v3_result V3_API pitchName(void*, int32_t, int32_t, int16_t, v3_str_128) { return V3_FALSE; }
    static int32_t V3_API selectedUnit(void*) { return 0; }
    // Unit 0, the root, is the one unit there is, so the selection cannot change and nothing is
    // stored.
    static v3_result V3_API selectUnit(void*, int32_t unit) { return unit == 0 ? V3_OK : V3_INVALID_ARG; }
    // Every bus and channel belongs to the root unit. The media type, direction, bus and channel
    // are not checked, so an index without a bus also gets 0.
    static v3_result V3_API unitByBus(void*, int32_t, int32_t, int32_t, int32_t, int32_t* unit) {
        if (unit == nullptr) return V3_INVALID_ARG;
        *unit = 0;
        return V3_OK;
    }
    static v3_result V3_API setUnitProgramData(void*, int32_t, int32_t, v3_bstream**) { return V3_NOT_IMPLEMENTED; }

    // IProcessContextRequirements: nothing of the host's timeline is needed.
    static uint32_t V3_API contextRequirements(void*) { return 0; }

    // The tables are defined after the struct and have static storage, so the addresses
    // bindFaces() takes stay valid however long an object lives.
    static const v3_component_cpp kComponent;
    static const v3_audio_processor_cpp kProcessor;
    static const v3_edit_controller_cpp kController;
    static const v3_midi_mapping_cpp kMidiMapping;
    static const v3_unit_information_cpp kUnits;
    static const v3_process_context_requirements_cpp kContextRequirements;
};

// Entries are matched by position, so their order must be that of the travesty struct. setState
// and getState have the same signature: swapped, they would still compile and the host would load
// where it meant to save.
const v3_component_cpp Vst3Faces::kComponent = {
    kUnknown,
    kBase,
    {controllerClassId, setIoMode, busCount, busInfo, routingInfo, activateBus, setActive, setState, getState}};
// There is no kBase, because this interface follows directly on FUnknown. The process entry skips
// this struct and goes straight to the private processOfFace, which the friend declaration allows.
const v3_audio_processor_cpp Vst3Faces::kProcessor = {
    kUnknown,
    {setBusArrangements, busArrangement, canProcessSampleSize, latency, setupProcessing, setProcessing,
     Vst3Effect::processOfFace, tailSamples}};
// kBase appears here as in the component's table, so initialize and terminate through either face
// reach the same object. plainOf and normalizedOf share a signature too, so the compiler would not
// notice them swapped.
const v3_edit_controller_cpp Vst3Faces::kController = {
    kUnknown,
    kBase,
    {setComponentState, setControllerState, getControllerState, parameterCount, parameterInfo, textOf, valueOfText,
     plainOf, normalizedOf, controllerValue, setControllerValue, setComponentHandler, createView}};
const v3_midi_mapping_cpp Vst3Faces::kMidiMapping = {kUnknown, {controllerAssignment}};
const v3_unit_information_cpp Vst3Faces::kUnits = {
    kUnknown,
    {unitCount, unitInfo, programListCount, programListInfo, programName, programInfo, hasPitchNames, pitchName,
     selectedUnit, selectUnit, unitByBus, setUnitProgramData}};
const v3_process_context_requirements_cpp Vst3Faces::kContextRequirements = {kUnknown, {contextRequirements}};

// Must run before any face is handed out. Each Face stores the object's own address, so the object
// has to stay where it is. The table is kept as a const void*, so the compiler cannot tell if a
// face is paired with the wrong one.
void Vst3Effect::bindFaces() {
    component = {&Vst3Faces::kComponent, this};
    processor = {&Vst3Faces::kProcessor, this};
    controller = {&Vst3Faces::kController, this};
    midiMapping = {&Vst3Faces::kMidiMapping, this};
    units = {&Vst3Faces::kUnits, this};
    contextRequirements = {&Vst3Faces::kContextRequirements, this};
}

void* Vst3Effect::query(const v3_tuid iid) {
    if (iid == nullptr) return nullptr;
    Face* face = nullptr;
    // The component's table begins with the FUnknown and IPluginBase entries, so one face serves
    // all three ids. Asking for FUnknown through any face gives this same pointer, which lets a
    // host compare pointers to see whether two interfaces belong to one object.
    if (v3_tuid_match(iid, v3_funknown_iid) || v3_tuid_match(iid, v3_plugin_base_iid) ||
        v3_tuid_match(iid, v3_component_iid)) {
        face = &component;
    } else if (v3_tuid_match(iid, v3_audio_processor_iid)) {
        face = &processor;
    } else if (v3_tuid_match(iid, v3_edit_controller_iid)) {
        // The controller is found by asking the component for it, in keeping with
        // controllerClassId naming no separate class.
        face = &controller;
    } else if (v3_tuid_match(iid, v3_midi_mapping_iid) && body->receivesMidi()) {
        // Without MIDI the test fails, no later id matches, and the host is told the interface
        // does not exist.
        face = &midiMapping;
    } else if (v3_tuid_match(iid, v3_unit_information_iid)) {
        face = &units;
    } else if (v3_tuid_match(iid, v3_process_context_requirements_iid)) {
        face = &contextRequirements;
    }
    // Leaves before the count is touched, so a failed query needs no release.
    if (face == nullptr) return nullptr;
    // Counted before the pointer leaves, and the caller owes one unref for it. Querying the
    // component and then the processor adds 2 to the one count, and two unrefs through either face
    // take it back.
    ref();
    return face;
}
