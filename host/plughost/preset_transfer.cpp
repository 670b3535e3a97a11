// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
#include "preset_transfer.h"

#include <cmath>
#include <cstdio>

#include "host_error.h"
#include "plugin_step.h"
#include "printable_text.h"

namespace {

std::string idText(int32_t id) {
    char text[48];
    const uint32_t u = static_cast<uint32_t>(id);
    char chars[5];
    for (int i = 0; i < 4; ++i) {
        const char c = static_cast<char>((u >> (24 - 8 * i)) & 0xff);
        chars[i] = (c >= 0x20 && c < 0x7f) ? c : '.';
    }
    chars[4] = '\0';
    std::snprintf(text, sizeof text, "0x%08x '%s'", u, chars);
    return text;
}

bool keepsOpaqueState(const HostedPlugin& plugin) { return plugin.descriptor().flags & effFlagsProgramChunks; }

void checkFits(const HostedPlugin& plugin, const Preset& preset, const std::string& path) {
    const AEffect& d = plugin.descriptor();
    if (preset.pluginId != d.uniqueID)
        throw HostError("preset " + path + " is for the plug-in with ID " + idText(preset.pluginId) + ", not " +
                        plugin.path() + " (ID " + idText(d.uniqueID) + ")");
    if (preset.opaque) {
        if (!keepsOpaqueState(plugin))
            throw HostError("preset " + path + " holds opaque data, but " + plugin.path() +
                            " takes none (it keeps its state only as parameter values)");
        return;
    }
    if (preset.bank && preset.count != d.numPrograms)
        throw HostError("preset bank " + path + " has " + std::to_string(preset.count) + " programs, " + plugin.path() +
                        " has " + std::to_string(d.numPrograms));
    const size_t values = preset.programs.empty() ? 0 : preset.programs.front().values.size();
    if (!preset.programs.empty() && values != static_cast<size_t>(d.numParams))
        throw HostError("preset " + path + " has " + std::to_string(values) + " parameters per program, " +
                        plugin.path() + " has " + std::to_string(d.numParams));
}

void loadProgramValues(PluginInstance& fx, const PresetProgram& program) {
    fx.dispatch(effBeginSetProgram);
    for (size_t i = 0; i < program.values.size(); ++i) fx.setParameter(static_cast<int32_t>(i), program.values[i]);
    char name[32] = {};
    program.name.copy(name, 27);
    fx.dispatch(effSetProgramName, 0, 0, name);
    fx.dispatch(effEndSetProgram);
}

Preset readAndParse(const std::string& path) { return parsePreset(readPresetBytes(path), "preset " + path); }

}  // namespace

static void loadPreset(HostedPlugin& plugin, const Preset& preset, const std::string& path) {
    checkFits(plugin, preset, path);
    PluginInstance& fx = plugin.instance();
    PluginStep step(plugin.name(), "loading a preset");
    if (preset.opaque) {
        std::vector<uint8_t> data = preset.data;  // the plug-in gets a buffer of its own
        fx.dispatch(effSetChunk, preset.bank ? 0 : 1, static_cast<intptr_t>(data.size()), data.data());
    } else if (!preset.bank) {
        loadProgramValues(fx, preset.programs.front());
    } else {
        for (size_t i = 0; i < preset.programs.size(); ++i) {
            fx.setProgram(static_cast<int32_t>(i));
            loadProgramValues(fx, preset.programs[i]);
        }
    }
    if (preset.bank && plugin.programCount() > 0)
        fx.setProgram(
            preset.currentProgram >= 0 && preset.currentProgram < plugin.programCount() ? preset.currentProgram : 0);
}

void loadPresetFile(HostedPlugin& plugin, const std::string& path) { loadPreset(plugin, readAndParse(path), path); }

void applySetup(HostedPlugin& plugin, const PluginSetup& setup) {
    Preset preset;
    if (!setup.preset.empty()) preset = readAndParse(setup.preset);
    if (!setup.preset.empty() && preset.bank) loadPreset(plugin, preset, setup.preset);
    if (!setup.program.empty()) plugin.selectProgram(setup.program);
    if (!setup.preset.empty() && !preset.bank) loadPreset(plugin, preset, setup.preset);
    plugin.applySettings(setup.settings);
}

Preset capturePreset(HostedPlugin& plugin, bool bank) {
    PluginInstance& fx = plugin.instance();
    const AEffect& d = plugin.descriptor();
    PluginStep step(plugin.name(), "saving a preset");
    Preset preset;
    preset.bank = bank;
    preset.pluginId = d.uniqueID;
    preset.pluginVersion = d.version;
    const int32_t current = fx.program();
    if (bank) preset.currentProgram = current >= 0 && current < d.numPrograms ? current : 0;
    if (keepsOpaqueState(plugin)) {
        void* data = nullptr;
        const intptr_t size = fx.dispatch(effGetChunk, bank ? 0 : 1, 0, &data);
        // A file that could not restore the plug-in is never written.
        if (size < 0)
            throw pluginError("plug-in " + plugin.path() + " gave its opaque state a negative size (" +
                              std::to_string(size) + " bytes) while saving a preset");
        if (size > 0 && data == nullptr)
            throw pluginError("plug-in " + plugin.path() + " gave " + std::to_string(size) +
                              " bytes of opaque state at a null address while saving a preset");
        if (size > 0) {
            if (size > (intptr_t(1) << 28))
                throw pluginError(plugin.path() + ": implausible opaque state of " + std::to_string(size) + " bytes");
            if (static_cast<uint64_t>(size) > kMaxPresetBytes - presetFileBytes(bank, 0, 0) - 4)
                throw fileError("the plug-in's opaque state of " + std::to_string(size) + " bytes is over the " +
                                std::to_string(kMaxPresetBytes >> 20) + " MiB a preset file may hold");
            preset.opaque = true;
            preset.count = bank ? d.numPrograms : d.numParams;
            preset.data.assign(static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
            if (!bank) preset.programs.push_back({fx.programName(), {}});
            return preset;
        }
    }
    // Refused before anything is gathered: the file would be refused on reading.
    const uint64_t bytes =
        presetFileBytes(bank, static_cast<uint64_t>(d.numPrograms), static_cast<uint64_t>(d.numParams));
    if (bytes > kMaxPresetBytes)
        throw fileError(std::string(bank ? "the bank" : "the program") + " of " +
                        (bank ? std::to_string(d.numPrograms) + " programs of " : "") + std::to_string(d.numParams) +
                        " parameters would be a file of " + std::to_string(bytes) + " bytes, over the " +
                        std::to_string(kMaxPresetBytes >> 20) + " MiB a preset file may hold");
    const auto captureCurrent = [&] {
        PresetProgram program{fx.programName(), {}};
        for (int32_t i = 0; i < d.numParams; ++i) {
            // A file holds 0..1 values; a plug-in answering outside is held to
            // the range, but NaN says nothing the file could restore.
            const float value = fx.getParameter(i);
            if (std::isnan(value))
                throw pluginError("plug-in " + plugin.path() + " answered NaN for parameter " + std::to_string(i) +
                                  " ('" + printableText(fx.paramName(i)) + "') while saving a preset");
            program.values.push_back(value >= 0.0f ? (value <= 1.0f ? value : 1.0f) : 0.0f);
        }
        return program;
    };
    if (!bank) {
        preset.programs.push_back(captureCurrent());
    } else {
        for (int32_t p = 0; p < d.numPrograms; ++p) {
            fx.setProgram(p);
            preset.programs.push_back(captureCurrent());
        }
        if (d.numPrograms > 0) fx.setProgram(current);
    }
    preset.count = bank ? static_cast<int32_t>(preset.programs.size()) : d.numParams;
    return preset;
}
