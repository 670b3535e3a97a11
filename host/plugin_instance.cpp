// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
#include "plugin_instance.h"

#include <algorithm>
#include <cstring>

#include "host_callback.h"

// Drives one plug-in through its AEffect: create gets the descriptor from the library's entry,
// start opens and readies it, and close sends effClose and drops the pointer. Text queries, MIDI
// and state changes go through dispatch, which answers 0 once the descriptor is gone. Parameter
// and audio calls use the descriptor directly, so they need an instance that is not yet closed.
// The text getters share one buffer routine, and render feeds processReplacing a block at a time.
std::unique_ptr<PluginInstance> PluginInstance::create(const PluginLibrary& library) {
    AEffect* effect = library.entry()(HostCallback::callback);
    if (effect == nullptr) return nullptr;
    return std::make_unique<PluginInstance>(effect);
}

// Closing runs the plug-in's own code, so the library must still be loaded when an open instance
// is destroyed.
PluginInstance::~PluginInstance() { close(); }

intptr_t PluginInstance::dispatch(int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt) {
    return fx ? fx->dispatcher(fx, opcode, index, value, ptr, opt) : 0;
}

intptr_t PluginInstance::close() {
    if (fx == nullptr) return 0;
    const intptr_t result = fx->dispatcher(fx, effClose, 0, 0, nullptr, 0.0f);
    // Cleared so that the destructor, or a second call, does not send effClose again.
    fx = nullptr;
    return result;
}

// The rate and block size are sent before resume, so the plug-in knows both by the time it is
// switched on.
void PluginInstance::start(float sampleRate, int32_t blockSize) {
    dispatch(effOpen);
    dispatch(effSetSampleRate, 0, 0, nullptr, sampleRate);
    dispatch(effSetBlockSize, 0, blockSize);
    resume();
}

void PluginInstance::setParameter(int32_t index, float value) { fx->setParameter(fx, index, value); }
float PluginInstance::getParameter(int32_t index) { return fx->getParameter(fx, index); }

std::string PluginInstance::text(int32_t opcode, int32_t index, intptr_t value, intptr_t* result) {
    // The interface limits texts to 8..256 bytes, but plug-ins overrun them;
    // a buffer far larger than any limit keeps an overrun inside our memory.
    std::vector<char> buffer(kTextBufferSize, '\0');
    // On a closed instance nothing writes to the zeroed buffer, so the text comes back empty and
    // the answer is 0.
    const intptr_t answer = dispatch(opcode, index, value, buffer.data());
    if (result) *result = answer;
    // No terminator means the plug-in filled (or overran) the whole buffer.
    const char* end = static_cast<const char*>(std::memchr(buffer.data(), '\0', buffer.size()));
    // A buffer without a terminator counts as 65536 characters here, which the next line cuts to
    // 1024.
    const size_t length = end ? static_cast<size_t>(end - buffer.data()) : buffer.size();
    return std::string(buffer.data(), std::min(length, kMaxTextLength));
}

std::string PluginInstance::paramName(int32_t index) { return text(effGetParamName, index); }
std::string PluginInstance::paramLabel(int32_t index) { return text(effGetParamLabel, index); }
std::string PluginInstance::paramDisplay(int32_t index) { return text(effGetParamDisplay, index); }
std::string PluginInstance::programName() { return text(effGetProgramName, 0); }
std::string PluginInstance::effectName() { return text(effGetEffectName, 0); }
std::string PluginInstance::vendorString() { return text(effGetVendorString, 0); }
std::string PluginInstance::productString() { return text(effGetProductString, 0); }

std::string PluginInstance::programNameIndexed(int32_t index, bool* answered) {
    intptr_t result = 0;
    std::string name = text(effGetProgramNameIndexed, index, 0, &result);
    // Taken from the dispatcher's return and not from the text, so an empty name can still count
    // as answered.
    if (answered) *answered = result != 0;
    return name;
}

intptr_t PluginInstance::sendMidi(const std::vector<MidiMessage>& messages) {
    // Sized once up front because the list below keeps pointers to these elements, which growing
    // the vector would invalidate. Both live only until this call returns, so the plug-in must
    // copy any event it wants to keep.
    std::vector<VstMidiEvent> events(messages.size());
    // VstEvents ends in a two-entry array; allocate room for all pointers.
    std::vector<char> storage(sizeof(VstEvents) + sizeof(VstEvent*) * messages.size());
    auto* list = reinterpret_cast<VstEvents*>(storage.data());
    list->numEvents = static_cast<int32_t>(messages.size());
    for (size_t i = 0; i < messages.size(); ++i) {
        VstMidiEvent& e = events[i];
        std::memset(&e, 0, sizeof(e));
        e.type = kVstMidiType;
        e.byteSize = sizeof(VstMidiEvent);
        e.deltaFrames = messages[i].deltaFrames;
        e.midiData[0] = static_cast<char>(messages[i].status);
        e.midiData[1] = static_cast<char>(messages[i].data1);
        e.midiData[2] = static_cast<char>(messages[i].data2);
        eventSlots(list)[i] = reinterpret_cast<VstEvent*>(&e);
    }
    return dispatch(effProcessEvents, 0, 0, list);
}

void PluginInstance::processReplacing(const float* inL, const float* inR, float* outL, float* outR, int32_t frames) {
    // The plug-in's function takes non-const channel pointers; the casts only fit that signature,
    // and the inputs are still the caller's own samples.
    float* in[2] = {const_cast<float*>(inL), const_cast<float*>(inR)};
    float* out[2] = {outL, outR};
    fx->processReplacing(fx, in, out, frames);
}

void PluginInstance::process(const float* inL, const float* inR, float* outL, float* outR, int32_t frames) {
    float* in[2] = {const_cast<float*>(inL), const_cast<float*>(inR)};
    float* out[2] = {outL, outR};
    fx->process(fx, in, out, frames);
}

StereoBuffer PluginInstance::render(const StereoBuffer& input, int32_t blockSize) {
    // The length comes from the left channel alone, so the right one must be at least as long.
    StereoBuffer output(input.frames());
    // A block size of 0 or less counts as 1, since the loop would otherwise never advance.
    const size_t block = static_cast<size_t>(std::max(1, blockSize));
    for (size_t done = 0; done < input.frames(); done += block) {
        // The last block may be shorter: 1000 frames in blocks of 512 are rendered as 512 and then
        // 488.
        const size_t frames = std::min(block, input.frames() - done);
        processReplacing(input.left.data() + done, input.right.data() + done, output.left.data() + done,
                         output.right.data() + done, static_cast<int32_t>(frames));
    }
    return output;
}
