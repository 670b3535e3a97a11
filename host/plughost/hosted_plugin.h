// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// One plug-in opened the way a host opens it, with its channels adapted to a
// stereo signal: extra inputs get silence, extra outputs are ignored, a mono
// input gets the mid signal and a mono output feeds both sides. Every call
// into the plug-in runs inside a PluginStep, so a crash names the step.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "control_change_option.h"
#include "guarded_channels.h"
#include "host_error.h"
#include "parameter_setting.h"
#include "plugin_instance.h"
#include "plugin_library.h"

// Values of the process-level answer (audioMasterGetCurrentProcessLevel).
enum class ProcessLevel : intptr_t { Realtime = 2, Offline = 4 };

class HostedPlugin {
public:
    // Loads the library, calls its entry, opens the instance and sets its
    // rate and block size; processing starts with `resume`. Throws HostError.
    HostedPlugin(const std::string& path, double sampleRate, int32_t blockSize,
                 ProcessLevel level = ProcessLevel::Offline);
    ~HostedPlugin();
    HostedPlugin(const HostedPlugin&) = delete;
    HostedPlugin& operator=(const HostedPlugin&) = delete;

    PluginInstance& instance() { return *plugin; }
    const AEffect& descriptor() const { return *plugin->effect(); }
    const std::string& path() const { return libraryPath; }
    const char* name() const { return libraryPath.c_str(); }  // for PluginStep
    int32_t latency() const { return descriptor().initialDelay; }
    int32_t parameterCount() const { return descriptor().numParams; }
    int32_t programCount() const { return descriptor().numPrograms; }
    int32_t blockSize() const { return maxFrames; }
    double sampleRate() const { return rate; }

    // How the channels are adapted, one sentence each (empty for stereo).
    std::vector<std::string> channelNotes() const;

    // Throws HostError for a program number the plug-in does not have.
    void selectProgram(int32_t program);
    // A program by number or by name (case-insensitive); throws HostError.
    void selectProgram(const std::string& numberOrName);
    // The program names, by the indexed query where the plug-in answers it.
    std::vector<std::string> programNames();
    // Resolves every setting first (so a bad one changes nothing), then sets.
    void applySettings(const std::vector<ParameterSetting>& settings);

    // Mains on and start of processing; `suspend` undoes both.
    void resume();
    void suspend();

    // Sends the changes as one event list, each at its offset into the block
    // that starts at `blockStart`.
    void sendControlChanges(const std::vector<ControlChangeOption>& changes, int64_t blockStart);

    // frames <= blockSize(); outputs may not alias inputs.
    void process(const float* inL, const float* inR, float* outL, float* outR, int32_t frames);

private:
    HostError unknownProgram(const std::string& number) const;
    // Throws HostError unless the descriptor can be driven at all.
    void checkDescriptor(const AEffect& effect) const;

    std::string libraryPath;
    double rate;
    int32_t maxFrames;
    bool running = false;
    std::unique_ptr<PluginLibrary> library;  // outlives the instance
    std::unique_ptr<PluginInstance> plugin;
    std::unique_ptr<GuardedChannels> inputs, outputs;
};
