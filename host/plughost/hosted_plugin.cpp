// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
#include "hosted_plugin.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>

#include "guarded_channels.h"
#include "host_callback.h"
#include "host_error.h"
#include "plugin_step.h"
#include "printable_text.h"
#include "text_case.h"

namespace {

// Far beyond any bundle of outputs seen in the wild; only a corrupt
// descriptor reports more.
constexpr int32_t kMaxChannels = 4096;
// Likewise for parameters and programs, which info and name searches walk.
constexpr int32_t kMaxParametersOrPrograms = 1 << 20;
// Channel buffers (inputs and outputs times the block) stay below 256 MB.
constexpr int64_t kMaxBufferedSamples = int64_t(64) << 20;
// A whole number (optionally signed) filling the text; false otherwise.
bool parseWholeNumber(const std::string& text, long long& number) {
    if (text.empty() || text.size() > 20) return false;
    char* end = nullptr;
    number = std::strtoll(text.c_str(), &end, 10);
    return end != nullptr && *end == '\0' && !std::isspace(static_cast<unsigned char>(text[0]));
}

}  // namespace

HostedPlugin::HostedPlugin(const std::string& path, double sampleRate, int32_t blockSize, ProcessLevel level)
    : libraryPath(path), rate(sampleRate), maxFrames(std::max(1, blockSize)) {
    HostCallback& host = HostCallback::instance();
    host.setSampleRate(rate);
    host.setBlockSize(maxFrames);
    host.setProcessLevel(static_cast<intptr_t>(level));

    std::string error;
    {
        PluginStep step(name(), "loading its library");
        library = PluginLibrary::load(path, error);
    }
    if (!library) throw pluginError("cannot load " + path + ": " + error);
    AEffect* effect = nullptr;
    {
        PluginStep step(name(), "calling its entry point");
        effect = library->entry()(HostCallback::callback);
    }
    if (effect == nullptr) throw pluginError(path + ": the plug-in's entry returned no effect");
    try {
        checkDescriptor(*effect);
    } catch (const HostError&) {
        // Refused, but still told to close where it can hear it; one that
        // cannot be closed keeps its library, whose code it may still run.
        if (effect->magic == kEffectMagic && effect->dispatcher) {
            PluginStep step(name(), "closing it");
            effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f);
        } else {
            library->leaveLoaded();
        }
        throw;
    }
    plugin = std::make_unique<PluginInstance>(effect);
    const AEffect& fx = *effect;

    // At least two of each, so the stereo copies below always have a target.
    const size_t frames = static_cast<size_t>(maxFrames);
    inputs = std::make_unique<GuardedChannels>(static_cast<size_t>(std::max(2, fx.numInputs)), frames);
    outputs = std::make_unique<GuardedChannels>(static_cast<size_t>(std::max(2, fx.numOutputs)), frames);

    PluginStep step(name(), "opening it (effOpen, sample rate, block size)");
    plugin->dispatch(effOpen);
    plugin->dispatch(effSetSampleRate, 0, 0, nullptr, static_cast<float>(rate));
    plugin->dispatch(effSetBlockSize, 0, maxFrames);
}

void HostedPlugin::checkDescriptor(const AEffect& fx) const {
    if (fx.magic != kEffectMagic)
        throw pluginError(libraryPath + ": the entry returned something that is not a VST 2.x effect");
    const struct {
        bool missing;
        const char* function;
    } required[] = {
        {fx.dispatcher == nullptr, "dispatcher"},
        {fx.setParameter == nullptr, "setParameter"},
        {fx.getParameter == nullptr, "getParameter"},
        // processReplacing serves where the flag offers it; otherwise process must.
        {fx.process == nullptr && !((fx.flags & effFlagsCanReplacing) && fx.processReplacing), "process"},
    };
    for (const auto& entry : required)
        if (entry.missing)
            throw pluginError(libraryPath + ": the effect descriptor has no " + entry.function + " function");
    if (fx.numInputs < 0 || fx.numOutputs < 0 || fx.numInputs > kMaxChannels || fx.numOutputs > kMaxChannels)
        throw pluginError(libraryPath + ": implausible channel counts " + std::to_string(fx.numInputs) + " in, " +
                          std::to_string(fx.numOutputs) + " out (at most " + std::to_string(kMaxChannels) + ")");
    if (fx.numParams < 0 || fx.numPrograms < 0 || fx.numParams > kMaxParametersOrPrograms ||
        fx.numPrograms > kMaxParametersOrPrograms)
        throw pluginError(libraryPath + ": implausible counts of " + std::to_string(fx.numParams) + " parameters and " +
                          std::to_string(fx.numPrograms) + " programs");
    const int64_t buffered = int64_t(std::max(2, fx.numInputs) + std::max(2, fx.numOutputs)) * maxFrames;
    if (buffered > kMaxBufferedSamples)
        throw HostError("--block " + std::to_string(maxFrames) + " is too large for a plug-in with " +
                        std::to_string(fx.numInputs) + " inputs and " + std::to_string(fx.numOutputs) + " outputs");
}

HostedPlugin::~HostedPlugin() {
    if (plugin && plugin->effect()) suspend();
    {
        PluginStep step(name(), "closing it");
        plugin.reset();  // effClose before the library goes
    }
    PluginStep step(name(), "unloading its library");
    library.reset();
}

std::vector<std::string> HostedPlugin::channelNotes() const {
    std::vector<std::string> notes;
    const int32_t in = descriptor().numInputs, out = descriptor().numOutputs;
    if (in == 0) notes.push_back("the plug-in has no inputs: the input signal is not used");
    if (in == 1) notes.push_back("the plug-in has 1 input: it gets the mid signal (L+R)/2");
    if (in > 2) notes.push_back("the plug-in has " + std::to_string(in) + " inputs: inputs 3 and up get silence");
    if (out == 0) notes.push_back("the plug-in has no outputs: the result is silence");
    if (out == 1) notes.push_back("the plug-in has 1 output: it feeds both sides");
    if (out > 2) notes.push_back("the plug-in has " + std::to_string(out) + " outputs: outputs 3 and up are ignored");
    return notes;
}

void HostedPlugin::selectProgram(int32_t program) {
    if (program < 0 || program >= programCount()) throw unknownProgram(std::to_string(program));
    PluginStep step(name(), "selecting a program");
    plugin->setProgram(program);
}

HostError HostedPlugin::unknownProgram(const std::string& number) const {
    return HostError("unknown program " + number + ": the plug-in has " + std::to_string(programCount()) + " programs" +
                     (programCount() > 0 ? " (0.." + std::to_string(programCount() - 1) + ")" : ""));
}

std::vector<std::string> HostedPlugin::programNames() {
    PluginStep step(name(), "reading its program names");
    std::vector<std::string> names;
    const int32_t current = plugin->program();
    bool switched = false;
    for (int32_t i = 0; i < programCount(); ++i) {
        bool answered = false;
        std::string text = plugin->programNameIndexed(i, &answered);
        if (!answered) {  // older plug-ins: switch to it and ask for the current name
            plugin->setProgram(i);
            text = plugin->programName();
            switched = true;
        }
        names.push_back(text);
    }
    if (switched) plugin->setProgram(current);
    return names;
}

void HostedPlugin::selectProgram(const std::string& numberOrName) {
    long long number = 0;
    if (parseWholeNumber(numberOrName, number)) {
        if (number < 0 || number >= programCount()) throw unknownProgram(numberOrName);
        selectProgram(static_cast<int32_t>(number));
        return;
    }
    const std::vector<std::string> names = programNames();
    std::vector<int32_t> matches;
    std::string valid;
    for (int32_t i = 0; i < static_cast<int32_t>(names.size()); ++i) {
        if (lowerCase(names[i]) == lowerCase(numberOrName)) matches.push_back(i);
        valid += (valid.empty() ? "" : ", ") + std::to_string(i) + " '" + printableText(names[i]) + "'";
    }
    if (matches.size() > 1) throw HostError("program name '" + numberOrName + "' is ambiguous: use its number");
    if (matches.empty())
        throw HostError("unknown program '" + numberOrName + "'; valid: " + (valid.empty() ? "none" : valid));
    selectProgram(matches.front());
}

void HostedPlugin::applySettings(const std::vector<ParameterSetting>& settings) {
    PluginStep step(name(), "taking the --set values");
    std::vector<ResolvedSetting> resolved;
    for (const ParameterSetting& setting : settings)
        resolved.push_back(resolveSetting(*plugin, parameterCount(), setting));
    for (const ResolvedSetting& setting : resolved) plugin->setParameter(setting.index, setting.value);
}

void HostedPlugin::resume() {
    if (running) return;
    PluginStep step(name(), "starting processing");
    plugin->resume();
    plugin->dispatch(effStartProcess);
    running = true;
}

void HostedPlugin::suspend() {
    if (!running) return;
    PluginStep step(name(), "stopping processing");
    plugin->dispatch(effStopProcess);
    plugin->suspend();
    running = false;
}

void HostedPlugin::sendControlChanges(const std::vector<ControlChangeOption>& changes, int64_t blockStart) {
    if (changes.empty()) return;
    std::vector<MidiMessage> messages;
    for (const ControlChangeOption& change : changes) {
        MidiMessage message{static_cast<uint8_t>(0xB0 | (change.channel - 1)), static_cast<uint8_t>(change.controller),
                            static_cast<uint8_t>(change.value)};
        message.deltaFrames = static_cast<int32_t>(std::max<int64_t>(0, change.frame - blockStart));
        messages.push_back(message);
    }
    PluginStep step(name(), "taking MIDI events");
    plugin->sendMidi(messages);
}

void HostedPlugin::process(const float* inL, const float* inR, float* outL, float* outR, int32_t frames) {
    frames = std::clamp(frames, 0, maxFrames);
    const AEffect& fx = descriptor();
    if (fx.numInputs == 1) {
        for (int32_t i = 0; i < frames; ++i) inputs->channel(0)[i] = 0.5f * (inL[i] + inR[i]);
    } else {
        std::memcpy(inputs->channel(0), inL, sizeof(float) * frames);
        std::memcpy(inputs->channel(1), inR, sizeof(float) * frames);
    }
    AEffect* effect = plugin->effect();
    {
        PluginStep step(name(), "processing audio");
        if ((fx.flags & effFlagsCanReplacing) && fx.processReplacing) {
            effect->processReplacing(effect, inputs->pointers(), outputs->pointers(), frames);
        } else {
            for (size_t c = 0; c < outputs->count(); ++c) std::fill_n(outputs->channel(c), frames, 0.0f);
            effect->process(effect, inputs->pointers(), outputs->pointers(), frames);
        }
    }
    const PluginStep::Where forked = PluginStep::takeFork();
    if (forked.plugin != nullptr)
        throw pluginError(std::string("plug-in ") + forked.plugin + " started a process of its own (fork) while " +
                          forked.step + "; plughost does not go on with a plug-in that does");
    if (!inputs->intact() || !outputs->intact())
        throw pluginError("plug-in " + libraryPath + " wrote past the end of the " + std::to_string(maxFrames) +
                          "-frame buffers it was given while processing audio");
    if (fx.numOutputs == 0) {
        std::fill(outL, outL + frames, 0.0f);
        std::fill(outR, outR + frames, 0.0f);
        return;
    }
    std::memcpy(outL, outputs->channel(0), sizeof(float) * frames);
    std::memcpy(outR, outputs->channel(fx.numOutputs == 1 ? 0 : 1), sizeof(float) * frames);
}
