// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// The common body of the suite's plug-ins: a plug-in is a table of
// parameters and programs plus its engines, and this layer does the rest
// (values, program bank, texts, identity, accumulating process, MIDI lists).
//
// Threading. Host threads may change parameters, programs, the sample rate
// and the block size while the audio thread processes. setParameter only
// stores the value (an atomic float) and marks it pending; the audio thread
// applies pending values to the engines at the start of its next block, in
// index order, so engines are only ever touched by one thread and no sample
// is computed from a half-updated engine. The same goes for suspend's
// history reset. A new sample rate or block size is never applied to the
// live engines: the calling thread builds a whole new engine set (or
// scratch) for it and hands it over (HandOver); the audio thread takes it up
// at its next block start and applies every parameter to it, so each block
// runs at one rate on one consistent set, and with one set of values.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <type_traits>

#include "hand_over.h"
#include "plugin_extended.h"
#include "program_bank.h"
#include "scratch_channels.h"

// A parameter row is the parameter's datasheet: its name, its label, the
// mapping from the stored value (meant to lie in 0..1, but any float) to the
// parameter's unit, and the display of the mapped value. The display never
// sees the stored value, so what it shows is what the mapping gives; an
// engine that takes the same unit gets it through the same row
// (EffectPlugin::unitOf), so no mapping is written twice.

// The value in the parameter's unit (dB, Hz, ms, an index, or the stored
// value itself for a share of the control) at a sample rate.
using UnitMapping = double (*)(float value, float sampleRate);
// Writes the text of a value in the parameter's unit (at most
// kParamTextSize bytes), or nothing where the value has no text.
using UnitDisplay = void (*)(double unit, char* text);

struct ParameterInfo {
    const char* name;
    const char* label;  // nullptr: the host's label buffer is left untouched
    UnitMapping toUnit;
    UnitDisplay display;
};

// A row's mapping from a function of the value, or of the value and the
// sample rate, whatever its result type (every float and 32-bit integer is
// exact in a double, so the engine gets back the very value it computes).
template <auto Mapping>
double mapping(float value, float sampleRate) {
    if constexpr (std::is_invocable_v<decltype(Mapping), float, float>) {
        return static_cast<double>(Mapping(value, sampleRate));
    } else {
        (void)sampleRate;
        return static_cast<double>(Mapping(value));
    }
}

// The stored value itself: for parameters shown as a share of the control.
inline double storedValue(float value, float) { return static_cast<double>(value); }

// Whether the plug-in takes MIDI events from the host; hosts ask through
// canDo("receiveVstEvents") and canDo("receiveVstMidiEvent") and may deliver
// none to a plug-in that answers no.
enum class MidiInput { None, Events };

struct EffectInfo {
    const char* productName;  // also the effect name
    int32_t uniqueId;
    int32_t initialDelay;
    const ParameterInfo* parameters;
    int32_t numParameters;
    FactoryPrograms programs;
    int32_t numPrograms;
    MidiInput midiInput;
};

// A plug-in's identity, parameter table and factory programs; the programs
// must have one value per row of the table (they do not compile otherwise).
template <size_t NumParams, size_t NumPrograms>
EffectInfo describeEffect(const char* productName, int32_t uniqueId, int32_t initialDelay,
                          const ParameterInfo (&parameters)[NumParams],
                          const FactoryProgramOf<NumParams> (&programs)[NumPrograms],
                          MidiInput midiInput = MidiInput::None) {
    static_assert(NumParams <= 32, "pending changes are kept in one 32-bit mask");
    const auto paramCount = static_cast<int32_t>(NumParams);
    const auto programCount = static_cast<int32_t>(NumPrograms);
    return {productName,  uniqueId, initialDelay, parameters, paramCount, FactoryPrograms::of(programs),
            programCount, midiInput};
}

class EffectPlugin : public PluginExtended {
public:
    EffectPlugin(audioMasterCallback host, const EffectInfo& info);

    void setParameter(int32_t index, float value) override;
    float getParameter(int32_t index) override;
    void process(float** inputs, float** outputs, int32_t sampleFrames) final;
    void processReplacing(float** inputs, float** outputs, int32_t sampleFrames) final;
    void setProgram(int32_t program) override;
    void setProgramName(const char* name) override;
    void getProgramName(char* name) override;
    void getParamLabel(int32_t index, char* label) override;
    void getParamDisplay(int32_t index, char* text) override;
    void getParamName(int32_t index, char* text) override;
    void setSampleRate(float newSampleRate) override;
    void setBlockSize(int32_t newBlockSize) override;
    // Goes through setBlockSize and setSampleRate, so the engines follow the
    // new rate exactly as they do for effSetSampleRate.
    void setBlockSizeAndSampleRate(int32_t newBlockSize, float newSampleRate) override;
    void suspend() override;
    bool getProgramNameIndexed(int32_t category, int32_t index, char* text) override;
    int32_t getPlugCategory() override;
    bool getEffectName(char* text) override;
    bool getVendorString(char* text) override;
    bool getProductString(char* text) override;
    int32_t canDo(const char* text) override;

    // The stored value of a parameter (0 for an index outside the table).
    float parameterValue(int32_t index) const;
    // Audio thread: the value as the current host block started; a change
    // made meanwhile waits for the next block.
    float blockValue(int32_t index) const { return blockValues[index]; }
    // Audio thread: the block value in the parameter's unit, by its row's
    // mapping, for engines running at `engineRate`.
    double blockUnit(int32_t index, float engineRate) const {
        return info.parameters[index].toUnit(blockValues[index], engineRate);
    }

    // The longest run renderRun is given.
    static constexpr int32_t kRunFrames = 256;
    float rate() const { return sampleRate.load(std::memory_order_relaxed); }

    // Sample rates are limited to this range where they are used.
    static constexpr float kMinSampleRate = 1000.0f;
    static constexpr float kMaxSampleRate = 1536000.0f;

protected:
    // Audio thread, at a block start: a parameter changed since the last block.
    virtual void applyParameter(int32_t index, float value) = 0;
    // Audio thread, at a block start after suspend: clear the engines' history.
    virtual void resetEngines() = 0;
    // Calling thread: build the engines that depend on the sample rate for
    // `newRate` and offer them to the audio thread; false where the memory
    // could not be had (the instance then keeps the old rate). Plug-ins with
    // such engines derive from RateBoundEffect, which does this.
    virtual bool prepareEngines(float newRate) {
        (void)newRate;
        return true;
    }
    // Audio thread, at a block start: take up engines prepared for a new
    // rate, if any; true when the engine set changed.
    virtual bool takeUpPreparedEngines() { return false; }
    // Before processing starts: whether an engine set exists to render with.
    virtual bool hasEngines() { return true; }
    // Audio thread: render one run of 1 to kRunFrames frames. The framework
    // splits every host block into such runs (so a plug-in needs no loop of
    // its own and can keep a run in stack buffers) and copies inputs away
    // where they lie under the other channel's output; an output may still
    // be its own channel's input (in place).
    virtual void renderRun(const float* inL, const float* inR, float* outL, float* outR, int32_t frames) = 0;
    // Label written for an index outside the table (nullptr: nothing).
    virtual const char* labelOutsideTable() const { return nullptr; }

    // The last step of a plug-in constructor: gives the engines the current
    // sample rate, applies program 0 and clears all history. Where the first
    // engine set or the scratch cannot be built (no memory), the construction
    // is marked failed, so main hands the host no instance.
    void start();

    // Calls onControlChange(controller, value) for every MIDI control change
    // (any channel) of a host event list, in order; other events are skipped.
    template <class OnControlChange>
    static void forEachControlChange(const VstEvents* events, OnControlChange onControlChange);

    const int32_t parameterCount;

private:
    // Audio thread, once per host call: takes up handed-over scratch and
    // engines and applies pending changes.
    void beginBlock();
    // Renders through renderRun, a run at a time; inputs that lie under the
    // other channel's output are copied away first.
    void renderReplacing(float* const* inputs, float* const* outputs, int32_t frames);

    const EffectInfo info;
    ProgramBank programs;
    std::unique_ptr<std::atomic<float>[]> params;
    std::unique_ptr<float[]> blockValues;  // audio thread only
    std::atomic<uint32_t> pendingParameters{0};
    std::atomic<bool> pendingReset{false};
    HandOver<ScratchChannels> scratch;
};

template <class OnControlChange>
void EffectPlugin::forEachControlChange(const VstEvents* events, OnControlChange onControlChange) {
    if (events == nullptr) return;
    for (int32_t i = 0; i < events->numEvents; ++i) {
        const VstEvent* event = eventSlots(events)[i];
        if (event == nullptr || event->type != kVstMidiType) continue;
        const auto* midi = reinterpret_cast<const VstMidiEvent*>(event);
        const auto status = static_cast<unsigned char>(midi->midiData[0]);
        if ((status & 0xF0) != 0xB0) continue;
        onControlChange(midi->midiData[1] & 0x7F, midi->midiData[2] & 0x7F);
    }
}
