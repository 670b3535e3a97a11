// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// One plug-in instance driven only through its descriptor's function
// pointers, the way a host drives it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "plugin_library.h"

struct StereoBuffer {
    std::vector<float> left;
    std::vector<float> right;

    StereoBuffer() = default;
    explicit StereoBuffer(size_t frames, float value = 0.0f) : left(frames, value), right(frames, value) {}
    StereoBuffer(std::vector<float> l, std::vector<float> r) : left(std::move(l)), right(std::move(r)) {}
    size_t frames() const { return left.size(); }
};

struct MidiMessage {
    uint8_t status;
    uint8_t data1;
    uint8_t data2;
    int32_t deltaFrames = 0;  // offset into the next processed block
};

class PluginInstance {
public:
    // Calls the library's entry with the recording host callback; null when
    // the entry returns null.
    static std::unique_ptr<PluginInstance> create(const PluginLibrary& library);
    explicit PluginInstance(AEffect* effect) : fx(effect) {}
    ~PluginInstance();
    PluginInstance(const PluginInstance&) = delete;
    PluginInstance& operator=(const PluginInstance&) = delete;

    AEffect* effect() const { return fx; }
    intptr_t dispatch(int32_t opcode, int32_t index = 0, intptr_t value = 0, void* ptr = nullptr, float opt = 0.0f);
    // effClose; afterwards the descriptor is gone.
    intptr_t close();

    // The usual host start-up: open, sample rate, block size, resume.
    void start(float sampleRate, int32_t blockSize);
    void suspend() { dispatch(effMainsChanged, 0, 0); }
    void resume() { dispatch(effMainsChanged, 0, 1); }

    void setParameter(int32_t index, float value);
    float getParameter(int32_t index);
    void setProgram(int32_t program) { dispatch(effSetProgram, 0, program); }
    int32_t program() { return static_cast<int32_t>(dispatch(effGetProgram)); }

    std::string paramName(int32_t index);
    std::string paramLabel(int32_t index);
    std::string paramDisplay(int32_t index);
    std::string programName();
    std::string programNameIndexed(int32_t index, bool* answered = nullptr);
    std::string effectName();
    std::string vendorString();
    std::string productString();

    // Sends the messages as one event list through effProcessEvents.
    intptr_t sendMidi(const std::vector<MidiMessage>& messages);

    // Renders `input` block by block; replacing or accumulating onto `output`
    // (which must then have the same length).
    StereoBuffer render(const StereoBuffer& input, int32_t blockSize);
    void processReplacing(const float* inL, const float* inR, float* outL, float* outR, int32_t frames);
    void process(const float* inL, const float* inR, float* outL, float* outR, int32_t frames);

    // Texts longer than this are cut: no interface limit comes near it.
    static constexpr size_t kMaxTextLength = 1024;
    static constexpr size_t kTextBufferSize = 64 * 1024;

private:
    // A text query into a buffer of kTextBufferSize bytes, cut to
    // kMaxTextLength; `result` gets the dispatcher's answer.
    std::string text(int32_t opcode, int32_t index, intptr_t value = 0, intptr_t* result = nullptr);

    AEffect* fx;
};
