#include "hosted_plugin.h"

#include <algorithm>
#include <cstring>

#include "host_callback.h"
#include "host_error.h"

namespace {
constexpr int32_t kMaxChannels = 64;
}  // namespace

HostedPlugin::HostedPlugin(const std::string& path, double sampleRate, int32_t blockSize, ProcessLevel level)
    : libraryPath(path), rate(sampleRate), maxFrames(std::max(1, blockSize)) {
    HostCallback& host = HostCallback::instance();
    host.setSampleRate(rate);
    host.setBlockSize(maxFrames);
    host.setProcessLevel(static_cast<intptr_t>(level));

    std::string error;
    library = PluginLibrary::load(path, error);
    if (!library) throw HostError("cannot load " + path + ": " + error);
    AEffect* effect = library->entry()(HostCallback::callback);
    if (effect == nullptr) throw HostError(path + ": the plug-in's entry returned no effect");
    if (effect->magic != kEffectMagic)
        throw HostError(path + ": the entry returned something that is not a VST 2.x effect");
    plugin = std::make_unique<PluginInstance>(effect);
    const AEffect& fx = *effect;
    if (fx.numInputs < 0 || fx.numOutputs < 0 || fx.numInputs > kMaxChannels || fx.numOutputs > kMaxChannels)
        throw HostError(path + ": implausible channel counts " + std::to_string(fx.numInputs) + " in, " +
                        std::to_string(fx.numOutputs) + " out");

    // At least two of each, so the stereo copies below always have a target.
    inputs.assign(std::max(2, fx.numInputs), std::vector<float>(maxFrames, 0.0f));
    outputs.assign(std::max(2, fx.numOutputs), std::vector<float>(maxFrames, 0.0f));
    for (auto& channel : inputs) inputPointers.push_back(channel.data());
    for (auto& channel : outputs) outputPointers.push_back(channel.data());

    plugin->dispatch(effOpen);
    plugin->dispatch(effSetSampleRate, 0, 0, nullptr, static_cast<float>(rate));
    plugin->dispatch(effSetBlockSize, 0, maxFrames);
}

HostedPlugin::~HostedPlugin() {
    if (plugin && plugin->effect()) suspend();
    plugin.reset();   // effClose before the library goes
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
    if (program < 0 || program >= programCount())
        throw HostError("unknown program " + std::to_string(program) + ": the plug-in has " +
                        std::to_string(programCount()) + " programs" +
                        (programCount() > 0 ? " (0.." + std::to_string(programCount() - 1) + ")" : ""));
    plugin->setProgram(program);
}

void HostedPlugin::applySettings(const std::vector<ParameterSetting>& settings) {
    std::vector<int> indices;
    for (const ParameterSetting& setting : settings)
        indices.push_back(resolveParameter(*plugin, parameterCount(), setting.parameter));
    for (size_t i = 0; i < settings.size(); ++i) plugin->setParameter(indices[i], settings[i].value);
}

void HostedPlugin::resume() {
    if (running) return;
    plugin->resume();
    plugin->dispatch(effStartProcess);
    running = true;
}

void HostedPlugin::suspend() {
    if (!running) return;
    plugin->dispatch(effStopProcess);
    plugin->suspend();
    running = false;
}

void HostedPlugin::sendControlChanges(const std::vector<ControlChange>& changes, int64_t blockStart) {
    if (changes.empty()) return;
    std::vector<MidiMessage> messages;
    for (const ControlChange& change : changes) {
        MidiMessage message{static_cast<uint8_t>(0xB0 | (change.channel - 1)), static_cast<uint8_t>(change.controller),
                            static_cast<uint8_t>(change.value)};
        message.deltaFrames = static_cast<int32_t>(std::max<int64_t>(0, change.frame - blockStart));
        messages.push_back(message);
    }
    plugin->sendMidi(messages);
}

void HostedPlugin::process(const float* inL, const float* inR, float* outL, float* outR, int32_t frames) {
    frames = std::clamp(frames, 0, maxFrames);
    const AEffect& fx = descriptor();
    if (fx.numInputs == 1) {
        for (int32_t i = 0; i < frames; ++i) inputs[0][i] = 0.5f * (inL[i] + inR[i]);
    } else {
        std::memcpy(inputs[0].data(), inL, sizeof(float) * frames);
        std::memcpy(inputs[1].data(), inR, sizeof(float) * frames);
    }
    AEffect* effect = plugin->effect();
    if ((fx.flags & effFlagsCanReplacing) && fx.processReplacing) {
        effect->processReplacing(effect, inputPointers.data(), outputPointers.data(), frames);
    } else {
        for (auto& channel : outputs) std::fill(channel.begin(), channel.begin() + frames, 0.0f);
        effect->process(effect, inputPointers.data(), outputPointers.data(), frames);
    }
    if (fx.numOutputs == 0) {
        std::fill(outL, outL + frames, 0.0f);
        std::fill(outR, outR + frames, 0.0f);
        return;
    }
    std::memcpy(outL, outputs[0].data(), sizeof(float) * frames);
    std::memcpy(outR, outputs[fx.numOutputs == 1 ? 0 : 1].data(), sizeof(float) * frames);
}
