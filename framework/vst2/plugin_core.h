// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// The lowest plug-in layer: owns the descriptor handed to the host, keeps the
// instance's basic state and turns dispatcher opcodes 0..24 into virtual
// operations.
#pragma once

#include <atomic>
#include <cstdint>

#include "plugin_editor.h"
#include "vst_abi.h"

class PluginCore {
public:
    PluginCore(audioMasterCallback host, int32_t numPrograms, int32_t numParams);
    PluginCore(const PluginCore&) = delete;
    PluginCore& operator=(const PluginCore&) = delete;

    virtual ~PluginCore();
    virtual void setParameter(int32_t index, float value);
    virtual float getParameter(int32_t index);
    virtual void automateParameter(int32_t index, float value);
    virtual void process(float** inputs, float** outputs, int32_t sampleFrames) = 0;
    virtual void processReplacing(float** inputs, float** outputs, int32_t sampleFrames);
    virtual intptr_t dispatcher(int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt);
    virtual void open();
    virtual void close();
    virtual int32_t getProgram();
    virtual void setProgram(int32_t program);
    virtual void setProgramName(const char* name);
    virtual void getProgramName(char* name);
    virtual void getParamLabel(int32_t index, char* label);
    virtual void getParamDisplay(int32_t index, char* text);
    virtual void getParamName(int32_t index, char* text);
    virtual float getVu();
    virtual int32_t getChunk(void** data, bool isPreset);
    virtual int32_t setChunk(void* data, int32_t byteSize, bool isPreset);
    virtual void setSampleRate(float newSampleRate);
    virtual void setBlockSize(int32_t newBlockSize);
    virtual void suspend();
    virtual void resume();
    virtual void setUniqueId(int32_t id);
    virtual void setNumInputs(int32_t inputs);
    virtual void setNumOutputs(int32_t outputs);
    virtual void setFlagHasVu(bool state);
    virtual void setFlagHasClip(bool state);
    virtual void setFlagCanMono(bool state);
    virtual void setFlagCanReplacing(bool state);
    virtual void setFlagProgramChunks(bool state);
    virtual void setRealQualities(int32_t qualities);
    virtual void setOffQualities(int32_t qualities);
    virtual void setInitialDelay(int32_t delay);
    virtual float currentSampleRate();
    virtual int32_t currentBlockSize();
    virtual intptr_t hostVersion();
    virtual intptr_t hostCurrentId();
    virtual intptr_t hostIdle();
    virtual bool hostInputPinConnected(int32_t pin);
    virtual bool hostOutputPinConnected(int32_t pin);
    virtual void dbToText(float gain, char* text);
    virtual void hzToText(float samples, char* text);
    virtual void msToText(float samples, char* text);
    virtual void floatToText(float value, char* text);
    virtual void intToText(int32_t value, char* text);

    AEffect* effectRecord() { return &effect; }
    static PluginCore* fromEffect(AEffect* e) { return static_cast<PluginCore*>(e->object); }

    // The process-wide construction-failure flag that main() reads after
    // constructing an instance. It is per thread, so a failure while one
    // host thread constructs never discards another thread's instance.
    static bool& constructionFailed();

protected:
    // Answers opcodes 0..24; PluginExtended calls it directly for those.
    intptr_t coreDispatcher(int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt);
    void setFlag(int32_t bit, bool state);
    // Sends one host callback, or returns `fallback` when there is no host.
    intptr_t callHost(int32_t opcode, int32_t index = 0, intptr_t value = 0, void* ptr = nullptr, float opt = 0.0f);

    // Written by host threads, read by the audio thread: relaxed atomics,
    // a plain aligned 32-bit load or store on every target.
    std::atomic<float> sampleRate{44100.0f};
    PluginEditor* editor = nullptr;
    audioMasterCallback hostCallback;
    int32_t numPrograms;
    int32_t numParams;
    std::atomic<int32_t> currentProgram{0};
    std::atomic<int32_t> blockSize{1024};
    AEffect effect;
};
