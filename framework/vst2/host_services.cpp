// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// The services through which a plug-in calls its host back. Each sends one
// audioMaster opcode with the instance's own descriptor; without a host
// callback none is sent and the documented fallback is returned.
#include <cmath>

#include "plugin_extended.h"

intptr_t PluginCore::callHost(int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt) {
    return hostCallback ? hostCallback(&effect, opcode, index, value, ptr, opt) : 0;
}

void PluginCore::automateParameter(int32_t index, float value) {
    setParameter(index, value);
    callHost(audioMasterAutomate, index, 0, nullptr, value);
}

intptr_t PluginCore::hostVersion() {
    const intptr_t answer = callHost(audioMasterVersion);
    return answer == 0 ? 1 : answer;
}
intptr_t PluginCore::hostCurrentId() { return callHost(audioMasterCurrentId); }
intptr_t PluginCore::hostIdle() { return callHost(audioMasterIdle); }
// The host answers 0 for a connected pin; a missing host counts as connected.
bool PluginCore::hostInputPinConnected(int32_t pin) { return callHost(audioMasterPinConnected, pin, 0) == 0; }
bool PluginCore::hostOutputPinConnected(int32_t pin) { return callHost(audioMasterPinConnected, pin, 1) == 0; }

intptr_t PluginExtended::hostWantMidi(int32_t filter) { return callHost(audioMasterWantMidi, 0, filter); }
void* PluginExtended::hostGetTime(int32_t filter) {
    return reinterpret_cast<void*>(callHost(audioMasterGetTime, 0, filter));
}
intptr_t PluginExtended::hostTempoAt(int32_t position) { return callHost(audioMasterTempoAt, 0, position); }
intptr_t PluginExtended::hostGetNumAutomatableParameters() { return callHost(audioMasterGetNumAutomatableParameters); }
intptr_t PluginExtended::hostGetParameterQuantization() { return callHost(audioMasterGetParameterQuantization); }
bool PluginExtended::hostIOChanged() { return callHost(audioMasterIOChanged) != 0; }
bool PluginExtended::hostNeedIdle() { return callHost(audioMasterNeedIdle) != 0; }
bool PluginExtended::hostSizeWindow(int32_t width, int32_t height) {
    return callHost(audioMasterSizeWindow, width, height) != 0;
}

float PluginExtended::hostGetSampleRate() {
    const intptr_t answer = callHost(audioMasterGetSampleRate);
    if (answer > 0) sampleRate.store(static_cast<float>(answer), std::memory_order_relaxed);
    return sampleRate.load(std::memory_order_relaxed);
}

int32_t PluginExtended::hostGetBlockSize() {
    // The block size is a 32-bit value: cut the pointer-sized answer first,
    // so 2^32 or 2^31 on a 64-bit host is not taken for a size.
    const auto answer = static_cast<int32_t>(static_cast<uint32_t>(callHost(audioMasterGetBlockSize)));
    if (answer > 0) blockSize.store(answer, std::memory_order_relaxed);
    return blockSize.load(std::memory_order_relaxed);
}

intptr_t PluginExtended::hostGetInputLatency() { return callHost(audioMasterGetInputLatency); }
intptr_t PluginExtended::hostGetOutputLatency() { return callHost(audioMasterGetOutputLatency); }
AEffect* PluginExtended::hostGetPreviousPlug(int32_t pin) {
    return reinterpret_cast<AEffect*>(callHost(audioMasterGetPreviousPlug, pin));
}
AEffect* PluginExtended::hostGetNextPlug(int32_t pin) {
    return reinterpret_cast<AEffect*>(callHost(audioMasterGetNextPlug, pin));
}
intptr_t PluginExtended::hostWillReplaceOrAccumulate() { return callHost(audioMasterWillReplaceOrAccumulate); }
intptr_t PluginExtended::hostGetCurrentProcessLevel() { return callHost(audioMasterGetCurrentProcessLevel); }
intptr_t PluginExtended::hostGetAutomationState() { return callHost(audioMasterGetAutomationState); }

bool PluginExtended::hostOfflineRead(void* offline, int32_t option, bool readSource) {
    return callHost(audioMasterOfflineRead, readSource ? 1 : 0, option, offline) != 0;
}
bool PluginExtended::hostOfflineWrite(void* offline, int32_t option) {
    return callHost(audioMasterOfflineWrite, 0, option, offline) != 0;
}
bool PluginExtended::hostOfflineStart(void* files, int32_t fileCount, int32_t newFileCount) {
    return callHost(audioMasterOfflineStart, newFileCount, fileCount, files) != 0;
}
bool PluginExtended::hostOfflineGetCurrentPass() { return callHost(audioMasterOfflineGetCurrentPass) != 0; }
bool PluginExtended::hostOfflineGetCurrentMetaPass() { return callHost(audioMasterOfflineGetCurrentMetaPass) != 0; }
intptr_t PluginExtended::hostSetOutputSampleRate(float rate) {
    return callHost(audioMasterSetOutputSampleRate, 0, 0, nullptr, rate);
}
VstSpeakerArrangement* PluginExtended::hostGetInputSpeakerArrangement() {
    return reinterpret_cast<VstSpeakerArrangement*>(callHost(audioMasterGetInputSpeakerArrangement));
}
VstSpeakerArrangement* PluginExtended::hostGetOutputSpeakerArrangement() {
    return reinterpret_cast<VstSpeakerArrangement*>(callHost(audioMasterGetOutputSpeakerArrangement));
}
bool PluginExtended::hostGetVendorString(char* text) { return callHost(audioMasterGetVendorString, 0, 0, text) != 0; }
bool PluginExtended::hostGetProductString(char* text) { return callHost(audioMasterGetProductString, 0, 0, text) != 0; }
intptr_t PluginExtended::hostGetVendorVersion() { return callHost(audioMasterGetVendorVersion); }
intptr_t PluginExtended::hostVendorSpecific(int32_t index, intptr_t value, void* ptr, float opt) {
    return callHost(audioMasterVendorSpecific, index, value, ptr, opt);
}
int32_t PluginExtended::hostCanDo(const char* text) {
    return callHost(audioMasterCanDo, 0, 0, const_cast<char*>(text)) != 0 ? 1 : 0;
}
intptr_t PluginExtended::hostGetLanguage() { return callHost(audioMasterGetLanguage); }
void* PluginExtended::hostOpenWindow(void* window) {
    return reinterpret_cast<void*>(callHost(audioMasterOpenWindow, 0, 0, window));
}
bool PluginExtended::hostCloseWindow(void* window) { return callHost(audioMasterCloseWindow, 0, 0, window) != 0; }
void* PluginExtended::hostGetDirectory() { return reinterpret_cast<void*>(callHost(audioMasterGetDirectory)); }
bool PluginExtended::hostUpdateDisplay() { return callHost(audioMasterUpdateDisplay) != 0; }
bool PluginExtended::hostBeginEdit(int32_t index) { return callHost(audioMasterBeginEdit, index) != 0; }
bool PluginExtended::hostEndEdit(int32_t index) { return callHost(audioMasterEndEdit, index) != 0; }
bool PluginExtended::hostOpenFileSelector(void* selector) {
    if (selector == nullptr) return false;
    return callHost(audioMasterOpenFileSelector, 0, 0, selector) != 0;
}
