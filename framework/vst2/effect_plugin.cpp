// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
#include "effect_plugin.h"

#include <algorithm>
#include <cstring>

#include "control_change.h"
#include "edition_start.h"
#include "parameter_text.h"
#include "text.h"
#include "vendor.h"

static_assert(kDisplayTextSize == kParamTextSize, "a display text fills the host's parameter text");

EffectPlugin::EffectPlugin(audioMasterCallback host, std::unique_ptr<EffectBody> body)
    : PluginExtended(host, body->description().numPrograms, body->description().numParameters),
      parameterCount(body->parameterCount),
      effectBody(std::move(body)),
      info(effectBody->description()),
      programs(info) {
    setNumInputs(2);
    setNumOutputs(2);
    setUniqueId(info.key.uniqueId);
    setInitialDelay(info.initialDelay);
    setFlagCanMono(true);
    setFlagCanReplacing(true);
    scratch.offer(ScratchChannels::kMinFrames);
}

void EffectPlugin::start() {
    // The bank's program 0 is the factory's until the host changes it.
    if (!startEdition(*effectBody, rate()) || scratch.get() == nullptr) constructionFailed() = true;
    sampleRate.store(effectBody->rate(), std::memory_order_relaxed);
}

void EffectPlugin::setParameter(int32_t index, float value) {
    if (index < 0 || index >= parameterCount) return;
    effectBody->setValue(index, value);
    const int32_t program = currentProgram.load(std::memory_order_relaxed);
    if (programs.contains(program)) programs.setValue(program, index, value);
}

float EffectPlugin::getParameter(int32_t index) { return parameterValue(index); }

void EffectPlugin::setProgram(int32_t program) {
    if (!programs.contains(program)) return;
    currentProgram.store(program, std::memory_order_relaxed);
    for (int32_t i = 0; i < parameterCount; ++i) setParameter(i, programs.value(program, i));
}

void EffectPlugin::setProgramName(const char* name) {
    const int32_t program = currentProgram.load(std::memory_order_relaxed);
    if (name != nullptr && programs.contains(program)) programs.setName(program, name);
}

void EffectPlugin::getProgramName(char* name) {
    const int32_t program = currentProgram.load(std::memory_order_relaxed);
    if (programs.contains(program)) copyText(name, programs.name(program), kProgramNameSize);
}

bool EffectPlugin::getProgramNameIndexed(int32_t, int32_t index, char* text) {
    if (text == nullptr || !programs.contains(index)) return false;
    copyText(text, programs.name(index), kProgramNameSize);
    return true;
}

void EffectPlugin::getParamName(int32_t index, char* text) {
    if (index >= 0 && index < parameterCount) copyText(text, info.parameters[index].name, kParamTextSize);
}

void EffectPlugin::getParamLabel(int32_t index, char* label) {
    const char* text = index >= 0 && index < parameterCount ? info.parameters[index].label : labelOutsideTable();
    if (text != nullptr) copyText(label, text, kParamTextSize);
}

void EffectPlugin::getParamDisplay(int32_t index, char* text) {
    // A display with no text for the value writes nothing, and the host's
    // buffer keeps what it held.
    if (index >= 0 && index < parameterCount)
        displayTextOf(info.parameters[index], parameterValue(index), rate(), text);
}

void EffectPlugin::setSampleRate(float newSampleRate) {
    if (!effectBody->setRate(newSampleRate)) return;  // not a rate, or no memory for it: keep the old one
    sampleRate.store(effectBody->rate(), std::memory_order_relaxed);
    setProgram(currentProgram.load(std::memory_order_relaxed));
}

void EffectPlugin::setBlockSize(int32_t newBlockSize) {
    PluginCore::setBlockSize(newBlockSize);
    scratch.offer(newBlockSize);  // where the memory cannot be had, the old scratch serves in chunks
}

void EffectPlugin::setBlockSizeAndSampleRate(int32_t newBlockSize, float newSampleRate) {
    setBlockSize(newBlockSize);
    setSampleRate(newSampleRate);
}

void EffectPlugin::suspend() { effectBody->requestReset(); }

int32_t EffectPlugin::getPlugCategory() { return kPlugCategEffect; }

bool EffectPlugin::getEffectName(char* text) {
    copyText(text, info.productName, kEffectNameSize);
    return true;
}

bool EffectPlugin::getProductString(char* text) {
    copyText(text, info.productName, kVendorTextSize);
    return true;
}

int32_t EffectPlugin::canDo(const char* text) {
    if (text == nullptr || !effectBody->receivesMidi()) return 0;
    return std::strcmp(text, "receiveVstEvents") == 0 || std::strcmp(text, "receiveVstMidiEvent") == 0 ? 1 : 0;
}

bool EffectPlugin::getVendorString(char* text) {
    copyText(text, kVendorText, kVendorTextSize);
    return true;
}

void EffectPlugin::beginBlock() {
    scratch.pickUp();
    effectBody->beginBlock();
}

void EffectPlugin::takeControlChanges(const VstEvents* events) {
    if (events == nullptr) return;
    for (int32_t i = 0; i < events->numEvents; ++i) {
        const VstEvent* event = eventSlots(events)[i];
        if (event == nullptr || event->type != kVstMidiType) continue;
        const auto* bytes = reinterpret_cast<const uint8_t*>(reinterpret_cast<const VstMidiEvent*>(event)->midiData);
        ControlChange change{};
        ParameterChange parameter{};
        if (decodeControlChange(bytes, 3, &change) && parameterChangeOf(*effectBody, change, &parameter))
            setParameter(parameter.index, parameter.value);
    }
}

namespace {
bool allChannelsGiven(float** inputs, float** outputs) {
    return inputs != nullptr && outputs != nullptr && inputs[0] != nullptr && inputs[1] != nullptr &&
           outputs[0] != nullptr && outputs[1] != nullptr;
}
}  // namespace

void EffectPlugin::processReplacing(float** inputs, float** outputs, int32_t sampleFrames) {
    if (inputs == nullptr || outputs == nullptr) return;
    const float* inL = inputs[0];
    const float* inR = inputs[1];
    float* outL = outputs[0];
    float* outR = outputs[1];
    if (inL == nullptr || inR == nullptr || outL == nullptr || outR == nullptr) return;
    effectBody->renderBlock(inL, inR, outL, outR, sampleFrames);  // the scratch is process()'s alone
}

void EffectPlugin::process(float** inputs, float** outputs, int32_t sampleFrames) {
    if (!allChannelsGiven(inputs, outputs)) return;
    beginBlock();  // once per host call, so one host block runs on one set of values
    ScratchChannels* rendered = scratch.get();
    if (rendered == nullptr) return;
    const int32_t chunk = rendered->capacity();
    float* scratchOut[2] = {rendered->channel(0), rendered->channel(1)};
    for (int32_t done = 0; done < sampleFrames; done += chunk) {
        const int32_t frames = std::min(chunk, sampleFrames - done);
        float* chunkIn[2] = {inputs[0] + done, inputs[1] + done};
        effectBody->render(chunkIn, scratchOut, frames);
        float* outL = outputs[0] + done;
        float* outR = outputs[1] + done;
        for (int32_t i = 0; i < frames; ++i) {
            outL[i] += scratchOut[0][i];
            outR[i] += scratchOut[1][i];
        }
    }
}
