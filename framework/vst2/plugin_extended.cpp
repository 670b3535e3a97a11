// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
#include "plugin_extended.h"

#include <cstdlib>
#include <cstring>

#include "text.h"

intptr_t PluginExtended::dispatcher(int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt) {
    char* text = static_cast<char*>(ptr);
    const int32_t value32 = static_cast<int32_t>(value);
    auto keyCode = [&] {
        VstKeyCode key{};
        key.character = index;
        key.virt = static_cast<unsigned char>(value & 0xff);
        key.modifier = static_cast<unsigned char>(truncToInt32(opt) & 0xff);
        return key;
    };
    switch (opcode) {
        case effProcessEvents: return processEvents(static_cast<VstEvents*>(ptr));
        case effCanBeAutomated: return canBeAutomated(index);
        case effString2Parameter: return text ? string2Parameter(index, text) : 0;
        case effGetNumProgramCategories: return getNumProgramCategories();
        case effGetProgramNameIndexed: return text ? getProgramNameIndexed(value32, index, text) : 0;
        case effCopyProgram: return copyProgram(index);
        case effConnectInput: connectInput(index, value != 0); return 1;
        case effConnectOutput: connectOutput(index, value != 0); return 1;
        case effGetInputProperties: return getInputProperties(index, ptr);
        case effGetOutputProperties: return getOutputProperties(index, ptr);
        case effGetPlugCategory: return getPlugCategory();
        case effGetCurrentPosition: return getCurrentPosition();
        case effGetDestinationBuffer: return reinterpret_cast<intptr_t>(getDestinationBuffer());
        case effOfflineNotify: return offlineNotify(ptr, value32, index != 0);
        case effOfflinePrepare: return offlinePrepare(ptr, value32);
        case effOfflineRun: return offlineRun(ptr, value32);
        case effProcessVarIo: return processVarIo(ptr);
        case effSetSpeakerArrangement: return setSpeakerArrangement(value, ptr);
        case effSetBlockSizeAndSampleRate: setBlockSizeAndSampleRate(value32, opt); return 1;
        case effSetBypass: return setBypass(value != 0);
        case effGetEffectName: return text ? getEffectName(text) : 0;
        case effGetErrorText: return text ? getErrorText(text) : 0;
        case effGetVendorString: return text ? getVendorString(text) : 0;
        case effGetProductString: return text ? getProductString(text) : 0;
        case effGetVendorVersion: return getVendorVersion();
        case effVendorSpecific: return vendorSpecific(index, value, ptr, opt);
        case effCanDo: return text ? canDo(text) : 0;
        case effGetTailSize: return getTailSize();
        case effIdle: return idle();
        case effGetIcon: return reinterpret_cast<intptr_t>(getIcon());
        case effSetViewPosition: return setViewPosition(index, value32);
        case effGetParameterProperties: return getParameterProperties(index, ptr);
        case effKeysRequired: return keysRequired() ? 0 : 1;
        case effGetVstVersion: return getVstVersion();
        case effEditKeyDown: {
            if (editor == nullptr) return 0;
            VstKeyCode key = keyCode();
            return editor->editKeyDown(key);
        }
        case effEditKeyUp: {
            if (editor == nullptr) return 0;
            VstKeyCode key = keyCode();
            return editor->editKeyUp(key);
        }
        case effSetEditKnobMode: return editor ? editor->setEditKnobMode(value32) : 0;
        case effGetMidiProgramName: return getMidiProgramName(index, ptr);
        case effGetCurrentMidiProgram: return getCurrentMidiProgram(index, ptr);
        case effGetMidiProgramCategory: return getMidiProgramCategory(index, ptr);
        case effHasMidiProgramsChanged: return hasMidiProgramsChanged(index);
        case effGetMidiKeyName: return getMidiKeyName(index, ptr);
        case effBeginSetProgram: return beginSetProgram();
        case effEndSetProgram: return endSetProgram();
        case effGetSpeakerArrangement: return getSpeakerArrangement(value, ptr);
        case effShellGetNextPlugin: return text ? shellGetNextPlugin(text) : 0;
        case effStartProcess: return startProcess();
        case effStopProcess: return stopProcess();
        case effSetTotalSampleToProcess: return setTotalSampleToProcess(value32);
        case effSetPanLaw: return setPanLaw(value32, opt);
        case effBeginLoadBank: return beginLoadBank(ptr);
        case effBeginLoadProgram: return beginLoadProgram(ptr);
        default: return coreDispatcher(opcode, index, value, ptr, opt);
    }
}

PluginEditor* PluginExtended::editorObject() { return editor; }
int32_t PluginExtended::processEvents(VstEvents*) { return 0; }
bool PluginExtended::canBeAutomated(int32_t) { return true; }
bool PluginExtended::string2Parameter(int32_t, char*) { return false; }
float PluginExtended::getAuxParameter(int32_t, int32_t) { return 0.0f; }
int32_t PluginExtended::getNumProgramCategories() { return 1; }
bool PluginExtended::getProgramNameIndexed(int32_t, int32_t, char*) { return false; }
bool PluginExtended::copyProgram(int32_t) { return false; }
void PluginExtended::connectInput(int32_t, bool) {}
void PluginExtended::connectOutput(int32_t, bool) {}
bool PluginExtended::getInputProperties(int32_t, void*) { return false; }
bool PluginExtended::getOutputProperties(int32_t, void*) { return false; }
int32_t PluginExtended::getPlugCategory() {
    return (effect.flags & effFlagsIsSynth) ? kPlugCategSynth : kPlugCategUnknown;
}
void PluginExtended::setFlagExtIsAsync(bool state) { setFlag(effFlagsExtIsAsync, state); }
void PluginExtended::setFlagExtHasBuffer(bool state) { setFlag(effFlagsExtHasBuffer, state); }
int32_t PluginExtended::getCurrentPosition() { return 0; }
float* PluginExtended::getDestinationBuffer() { return nullptr; }
bool PluginExtended::offlineNotify(void*, int32_t, bool) { return false; }
bool PluginExtended::offlinePrepare(void*, int32_t) { return false; }
bool PluginExtended::offlineRun(void*, int32_t) { return false; }
int32_t PluginExtended::reserved1() { return 0; }
int32_t PluginExtended::reserved2() { return 0; }
void PluginExtended::setFlagIsSynth(bool state) { setFlag(effFlagsIsSynth, state); }
void PluginExtended::setFlagNoSoundInStop(bool state) { setFlag(effFlagsNoSoundInStop, state); }
bool PluginExtended::processVarIo(void*) { return false; }
bool PluginExtended::setSpeakerArrangement(intptr_t, void*) { return false; }

bool PluginExtended::getSpeakerArrangement(intptr_t inputAddress, void* outputAddress) {
    if (auto* input = reinterpret_cast<VstSpeakerArrangement**>(inputAddress)) *input = nullptr;
    if (auto* output = static_cast<VstSpeakerArrangement**>(outputAddress)) *output = nullptr;
    return false;
}

void PluginExtended::setBlockSizeAndSampleRate(int32_t newBlockSize, float newSampleRate) {
    blockSize.store(newBlockSize, std::memory_order_relaxed);
    sampleRate.store(newSampleRate, std::memory_order_relaxed);
}

bool PluginExtended::setBypass(bool) { return false; }
bool PluginExtended::getEffectName(char*) { return false; }
bool PluginExtended::getErrorText(char*) { return false; }
bool PluginExtended::getVendorString(char*) { return false; }
bool PluginExtended::getProductString(char*) { return false; }
int32_t PluginExtended::getVendorVersion() { return 0; }
intptr_t PluginExtended::vendorSpecific(int32_t, intptr_t, void*, float) { return 0; }
int32_t PluginExtended::canDo(const char*) { return 0; }
void* PluginExtended::getIcon() { return nullptr; }
bool PluginExtended::setViewPosition(int32_t, int32_t) { return false; }
int32_t PluginExtended::getTailSize() { return 0; }
int32_t PluginExtended::idle() { return 0; }
bool PluginExtended::getParameterProperties(int32_t, void*) { return false; }
bool PluginExtended::keysRequired() { return false; }
int32_t PluginExtended::getVstVersion() { return 2300; }
int32_t PluginExtended::getMidiProgramName(int32_t, void*) { return 0; }
int32_t PluginExtended::getCurrentMidiProgram(int32_t, void*) { return -1; }
int32_t PluginExtended::getMidiProgramCategory(int32_t, void*) { return 0; }
bool PluginExtended::hasMidiProgramsChanged(int32_t) { return false; }
bool PluginExtended::getMidiKeyName(int32_t, void*) { return false; }
bool PluginExtended::beginSetProgram() { return false; }
bool PluginExtended::endSetProgram() { return false; }
int32_t PluginExtended::setTotalSampleToProcess(int32_t value) { return value; }
int32_t PluginExtended::shellGetNextPlugin(char*) { return 0; }
int32_t PluginExtended::startProcess() { return 0; }
int32_t PluginExtended::stopProcess() { return 0; }
bool PluginExtended::setPanLaw(int32_t, float) { return false; }
int32_t PluginExtended::beginLoadBank(void*) { return 0; }
int32_t PluginExtended::beginLoadProgram(void*) { return 0; }

bool PluginExtended::newSpeakerArrangement(VstSpeakerArrangement** arrangement, int32_t channels) {
    if (arrangement == nullptr) return false;
    if (*arrangement != nullptr) {
        std::free(*arrangement);
        *arrangement = nullptr;
    }
    // A negative or absurd channel count would wrap the size computation.
    constexpr int32_t kMaxChannels = 1 << 16;
    if (channels < 0 || channels > kMaxChannels) return false;
    const size_t bytes = 8 + sizeof(VstSpeakerProperties) * static_cast<size_t>(channels);
    void* block = std::calloc(1, bytes < sizeof(VstSpeakerArrangement) ? sizeof(VstSpeakerArrangement) : bytes);
    if (block == nullptr) return false;
    auto* result = static_cast<VstSpeakerArrangement*>(block);
    result->numChannels = channels;
    *arrangement = result;
    return true;
}

bool PluginExtended::deleteSpeakerArrangement(VstSpeakerArrangement** arrangement) {
    if (arrangement != nullptr && *arrangement != nullptr) {
        std::free(*arrangement);
        *arrangement = nullptr;
    }
    return true;
}

bool PluginExtended::copySpeakerProperties(VstSpeakerProperties* destination, const VstSpeakerProperties* source) {
    if (destination == nullptr || source == nullptr) return false;
    copyText(destination->name, source->name, sizeof(destination->name));
    destination->type = source->type;
    destination->azimuth = source->azimuth;
    destination->elevation = source->elevation;
    destination->radius = source->radius;
    destination->reserved = source->reserved;
    std::memcpy(destination->future, source->future, sizeof(destination->future));
    return true;
}

bool PluginExtended::copySpeakerArrangement(VstSpeakerArrangement** destination, const VstSpeakerArrangement* source) {
    if (source == nullptr || destination == nullptr) return false;
    // Onto itself: deleting the destination would free the source; it
    // already holds what a copy would give.
    if (*destination == source) return true;
    if (!deleteSpeakerArrangement(destination)) return false;
    if (!newSpeakerArrangement(destination, source->numChannels)) return false;
    (*destination)->type = source->type;
    for (int32_t i = 0; i < source->numChannels; ++i) {
        if (!copySpeakerProperties(&(*destination)->speakers[i], &source->speakers[i])) return false;
    }
    return true;
}
