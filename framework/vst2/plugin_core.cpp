// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
#include "plugin_core.h"

#include <cmath>
#include <cstring>

#include "text.h"

namespace {

// The five plain functions whose addresses the descriptor carries. Each finds
// the plug-in object through the descriptor's object field.
intptr_t VST_CALL dispatchEntry(AEffect* e, int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt) {
    if (e == nullptr || e->object == nullptr) return 0;
    PluginCore* plugin = PluginCore::fromEffect(e);
    if (opcode == effClose) {
        plugin->dispatcher(opcode, index, value, ptr, opt);
        delete plugin;
        return 1;
    }
    return plugin->dispatcher(opcode, index, value, ptr, opt);
}

void VST_CALL processEntry(AEffect* e, float** inputs, float** outputs, int32_t frames) {
    if (e != nullptr && e->object != nullptr) PluginCore::fromEffect(e)->process(inputs, outputs, frames);
}

void VST_CALL processReplacingEntry(AEffect* e, float** inputs, float** outputs, int32_t frames) {
    if (e != nullptr && e->object != nullptr) PluginCore::fromEffect(e)->processReplacing(inputs, outputs, frames);
}

void VST_CALL setParameterEntry(AEffect* e, int32_t index, float value) {
    if (e != nullptr && e->object != nullptr) PluginCore::fromEffect(e)->setParameter(index, value);
}

float VST_CALL getParameterEntry(AEffect* e, int32_t index) {
    if (e == nullptr || e->object == nullptr) return 0.0f;
    return PluginCore::fromEffect(e)->getParameter(index);
}

}  // namespace

bool& PluginCore::constructionFailed() {
    static thread_local bool failed = false;
    return failed;
}

PluginCore::PluginCore(audioMasterCallback host, int32_t programs, int32_t params)
    : hostCallback(host), numPrograms(programs), numParams(params) {
    std::memset(&effect, 0, sizeof(effect));
    effect.magic = kEffectMagic;
    effect.dispatcher = dispatchEntry;
    effect.process = processEntry;
    effect.setParameter = setParameterEntry;
    effect.getParameter = getParameterEntry;
    effect.numPrograms = programs;
    effect.numParams = params;
    effect.numInputs = 1;
    effect.numOutputs = 2;
    effect.ioRatio = 1.0f;
    effect.object = this;
    effect.uniqueID = 0x4e6f4566;  // 'NoEf'
    effect.version = 1;
    effect.processReplacing = processReplacingEntry;
}

PluginCore::~PluginCore() { delete editor; }

void PluginCore::setParameter(int32_t, float) {}
float PluginCore::getParameter(int32_t) { return 0.0f; }
void PluginCore::processReplacing(float**, float**, int32_t) {}

intptr_t PluginCore::dispatcher(int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt) {
    return coreDispatcher(opcode, index, value, ptr, opt);
}

intptr_t PluginCore::coreDispatcher(int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt) {
    char* text = static_cast<char*>(ptr);
    switch (opcode) {
        case effOpen: open(); return 0;
        case effClose: close(); return 0;
        case effSetProgram:
            // A negative number would index outside every program bank.
            if (value >= 0 && value < numPrograms) setProgram(static_cast<int32_t>(value));
            return 0;
        case effGetProgram: return getProgram();
        case effSetProgramName:
            if (text) setProgramName(text);
            return 0;
        case effGetProgramName:
            if (text) getProgramName(text);
            return 0;
        case effGetParamLabel:
            if (text) getParamLabel(index, text);
            return 0;
        case effGetParamDisplay:
            if (text) getParamDisplay(index, text);
            return 0;
        case effGetParamName:
            if (text) getParamName(index, text);
            return 0;
        case effGetVu: return truncToInt32(static_cast<double>(getVu()) * 32767.0);
        case effSetSampleRate: setSampleRate(opt); return 0;
        case effSetBlockSize: setBlockSize(static_cast<int32_t>(value)); return 0;
        case effMainsChanged:
            if (value == 0)
                suspend();
            else
                resume();
            return 0;
        case effEditGetRect: return editor ? editor->editGetRect(ptr) : 0;
        case effEditOpen: return editor ? editor->editOpen(ptr) : 0;
        case effEditClose:
            if (editor) editor->editClose();
            return 0;
        case effEditIdle:
            if (editor) editor->editIdle();
            return 0;
        case effIdentify: return 0x4e764566;  // 'NvEf'
        case effGetChunk: return ptr ? getChunk(static_cast<void**>(ptr), index != 0) : 0;
        case effSetChunk: return setChunk(ptr, static_cast<int32_t>(value), index != 0);
        default: return 0;
    }
}

void PluginCore::open() {}
void PluginCore::close() {}
int32_t PluginCore::getProgram() { return currentProgram.load(std::memory_order_relaxed); }
void PluginCore::setProgram(int32_t program) { currentProgram.store(program, std::memory_order_relaxed); }
// The name is the host's buffer, handed in to be read: nothing is written
// into it (not even an empty string).
void PluginCore::setProgramName(const char*) {}
void PluginCore::getProgramName(char* name) {
    if (name) name[0] = '\0';
}
void PluginCore::getParamLabel(int32_t, char* label) {
    if (label) label[0] = '\0';
}
void PluginCore::getParamDisplay(int32_t, char* text) {
    if (text) text[0] = '\0';
}
void PluginCore::getParamName(int32_t, char* text) {
    if (text) text[0] = '\0';
}
float PluginCore::getVu() { return 0.0f; }
int32_t PluginCore::getChunk(void**, bool) { return 0; }
int32_t PluginCore::setChunk(void*, int32_t, bool) { return 0; }
void PluginCore::setSampleRate(float rate) { sampleRate.store(rate, std::memory_order_relaxed); }
void PluginCore::setBlockSize(int32_t size) { blockSize.store(size, std::memory_order_relaxed); }
void PluginCore::suspend() {}
void PluginCore::resume() {}
void PluginCore::setUniqueId(int32_t id) { effect.uniqueID = id; }
void PluginCore::setNumInputs(int32_t inputs) { effect.numInputs = inputs; }
void PluginCore::setNumOutputs(int32_t outputs) { effect.numOutputs = outputs; }

void PluginCore::setFlag(int32_t bit, bool state) {
    if (state)
        effect.flags |= bit;
    else
        effect.flags &= ~bit;
}
void PluginCore::setFlagHasVu(bool state) { setFlag(effFlagsHasVu, state); }
void PluginCore::setFlagHasClip(bool state) { setFlag(effFlagsHasClip, state); }
void PluginCore::setFlagCanMono(bool state) { setFlag(effFlagsCanMono, state); }
void PluginCore::setFlagCanReplacing(bool state) { setFlag(effFlagsCanReplacing, state); }
void PluginCore::setFlagProgramChunks(bool state) { setFlag(effFlagsProgramChunks, state); }
void PluginCore::setRealQualities(int32_t q) { effect.realQualities = q; }
void PluginCore::setOffQualities(int32_t q) { effect.offQualities = q; }
void PluginCore::setInitialDelay(int32_t delay) { effect.initialDelay = delay; }
float PluginCore::currentSampleRate() { return sampleRate.load(std::memory_order_relaxed); }
int32_t PluginCore::currentBlockSize() { return blockSize.load(std::memory_order_relaxed); }
