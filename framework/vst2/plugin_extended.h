// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// The second plug-in layer and direct base of every plug-in class: answers
// dispatcher opcodes 25..76, offers the extended host services and the
// speaker-arrangement utilities, and hands every other opcode to PluginCore.
#pragma once

#include "plugin_core.h"

class PluginExtended : public PluginCore {
public:
    PluginExtended(audioMasterCallback host, int32_t numPrograms, int32_t numParams)
        : PluginCore(host, numPrograms, numParams) {}
    ~PluginExtended() override = default;

    intptr_t dispatcher(int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt) override;

    virtual PluginEditor* editorObject();
    virtual intptr_t hostWantMidi(int32_t filter);
    virtual void* hostGetTime(int32_t filter);
    virtual intptr_t hostTempoAt(int32_t position);
    virtual int32_t processEvents(VstEvents* events);
    virtual intptr_t hostGetNumAutomatableParameters();
    virtual intptr_t hostGetParameterQuantization();
    virtual bool canBeAutomated(int32_t index);
    virtual bool string2Parameter(int32_t index, char* text);
    virtual float getAuxParameter(int32_t a, int32_t b);
    virtual int32_t getNumProgramCategories();
    virtual bool getProgramNameIndexed(int32_t category, int32_t index, char* text);
    virtual bool copyProgram(int32_t destination);
    virtual bool hostIOChanged();
    virtual bool hostNeedIdle();
    virtual bool hostSizeWindow(int32_t width, int32_t height);
    virtual float hostGetSampleRate();
    virtual int32_t hostGetBlockSize();
    virtual intptr_t hostGetInputLatency();
    virtual intptr_t hostGetOutputLatency();
    virtual AEffect* hostGetPreviousPlug(int32_t pin);
    virtual AEffect* hostGetNextPlug(int32_t pin);
    virtual void connectInput(int32_t index, bool state);
    virtual void connectOutput(int32_t index, bool state);
    virtual bool getInputProperties(int32_t index, void* properties);
    virtual bool getOutputProperties(int32_t index, void* properties);
    virtual int32_t getPlugCategory();
    virtual intptr_t hostWillReplaceOrAccumulate();
    virtual intptr_t hostGetCurrentProcessLevel();
    virtual intptr_t hostGetAutomationState();
    virtual void setFlagExtIsAsync(bool state);
    virtual void setFlagExtHasBuffer(bool state);
    virtual int32_t getCurrentPosition();
    virtual float* getDestinationBuffer();
    virtual bool hostOfflineRead(void* offline, int32_t option, bool readSource);
    virtual bool hostOfflineWrite(void* offline, int32_t option);
    virtual bool hostOfflineStart(void* files, int32_t fileCount, int32_t newFileCount);
    virtual bool hostOfflineGetCurrentPass();
    virtual bool hostOfflineGetCurrentMetaPass();
    virtual bool offlineNotify(void* address, int32_t value, bool start);
    virtual bool offlinePrepare(void* address, int32_t value);
    virtual bool offlineRun(void* address, int32_t value);
    virtual int32_t reserved1();
    virtual int32_t reserved2();
    virtual intptr_t hostSetOutputSampleRate(float rate);
    virtual VstSpeakerArrangement* hostGetInputSpeakerArrangement();
    virtual VstSpeakerArrangement* hostGetOutputSpeakerArrangement();
    virtual bool hostGetVendorString(char* text);
    virtual bool hostGetProductString(char* text);
    virtual intptr_t hostGetVendorVersion();
    virtual intptr_t hostVendorSpecific(int32_t index, intptr_t value, void* ptr, float opt);
    virtual int32_t hostCanDo(const char* text);
    virtual void setFlagIsSynth(bool state);
    virtual void setFlagNoSoundInStop(bool state);
    virtual intptr_t hostGetLanguage();
    virtual void* hostOpenWindow(void* window);
    virtual bool hostCloseWindow(void* window);
    virtual void* hostGetDirectory();
    virtual bool hostUpdateDisplay();
    virtual bool processVarIo(void* varIo);
    virtual bool setSpeakerArrangement(intptr_t input, void* output);
    virtual bool getSpeakerArrangement(intptr_t inputAddress, void* outputAddress);
    virtual void setBlockSizeAndSampleRate(int32_t newBlockSize, float newSampleRate);
    virtual bool setBypass(bool state);
    virtual bool getEffectName(char* text);
    virtual bool getErrorText(char* text);
    virtual bool getVendorString(char* text);
    virtual bool getProductString(char* text);
    virtual int32_t getVendorVersion();
    virtual intptr_t vendorSpecific(int32_t index, intptr_t value, void* ptr, float opt);
    virtual int32_t canDo(const char* text);
    virtual void* getIcon();
    virtual bool setViewPosition(int32_t x, int32_t y);
    virtual int32_t getTailSize();
    virtual int32_t idle();
    virtual bool getParameterProperties(int32_t index, void* properties);
    virtual bool keysRequired();
    virtual int32_t getVstVersion();
    virtual int32_t getMidiProgramName(int32_t channel, void* record);
    virtual int32_t getCurrentMidiProgram(int32_t channel, void* record);
    virtual int32_t getMidiProgramCategory(int32_t channel, void* record);
    virtual bool hasMidiProgramsChanged(int32_t channel);
    virtual bool getMidiKeyName(int32_t channel, void* record);
    virtual bool beginSetProgram();
    virtual bool endSetProgram();
    virtual bool hostBeginEdit(int32_t index);
    virtual bool hostEndEdit(int32_t index);
    virtual bool hostOpenFileSelector(void* selector);
    virtual int32_t setTotalSampleToProcess(int32_t value);
    virtual int32_t shellGetNextPlugin(char* name);
    virtual int32_t startProcess();
    virtual int32_t stopProcess();
    virtual bool setPanLaw(int32_t law, float gain);
    virtual int32_t beginLoadBank(void* bank);
    virtual int32_t beginLoadProgram(void* program);
    virtual bool newSpeakerArrangement(VstSpeakerArrangement** arrangement, int32_t channels);
    virtual bool deleteSpeakerArrangement(VstSpeakerArrangement** arrangement);
    virtual bool copySpeakerProperties(VstSpeakerProperties* destination, const VstSpeakerProperties* source);
    virtual bool copySpeakerArrangement(VstSpeakerArrangement** destination, const VstSpeakerArrangement* source);
};
