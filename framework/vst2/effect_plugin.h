// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// The VST 2.x edition of a plug-in: EffectPlugin turns the host's calls
// into calls on the plug-in's EffectBody (see effect_body.h for the
// threading) and the core's edition services (start-up, display texts,
// control changes), and adds what only this format has: the program bank,
// the identity answers, the accumulating process and the MIDI event lists. A plug-in's VST 2.x class derives from it and hands it
// its body.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "effect_body.h"
#include "hand_over.h"
#include "plugin_extended.h"
#include "program_bank.h"
#include "scratch_channels.h"

class EffectPlugin : public PluginExtended {
public:
    // Throws std::bad_alloc where the memory cannot be had (main then returns null).
    EffectPlugin(audioMasterCallback host, std::unique_ptr<EffectBody> body);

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
    float parameterValue(int32_t index) const { return effectBody->value(index); }
    float rate() const { return sampleRate.load(std::memory_order_relaxed); }

protected:
    // Label written for an index outside the table (nullptr: nothing).
    virtual const char* labelOutsideTable() const { return nullptr; }

    // The last step of a plug-in constructor: gives the engines the current
    // sample rate, applies program 0 and clears all history. Where the first
    // engine set or the scratch cannot be built (no memory), the construction
    // is marked failed, so main hands the host no instance.
    void start();

    // Sets the parameters the MIDI control changes of a host event list
    // move (any channel, decoded by the core), in order, as setParameter
    // does (deltaFrames is ignored: applied before the next block, the last
    // change wins).
    void takeControlChanges(const VstEvents* events);

    EffectBody& body() { return *effectBody; }

    const int32_t parameterCount;

private:
    // Audio thread, once per host call: takes up handed-over scratch and
    // engines and applies pending changes.
    void beginBlock();

    std::unique_ptr<EffectBody> effectBody;
    const EffectInfo& info;
    ProgramBank programs;
    HandOver<ScratchChannels> scratch;
};
