// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// plughost info PLUGIN: the descriptor, the parameter table and the programs.
#include <CLI/CLI.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iomanip>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "commands.h"
#include "host_error.h"
#include "hosted_plugin.h"
#include "json_text.h"
#include "plugin_chain.h"
#include "plugin_locator.h"
#include "plugin_step.h"
#include "preset_transfer.h"
#include "printable_text.h"

namespace {

constexpr int32_t kFlagCanDoubleReplacing = 1 << 12;

std::string flagNames(int32_t flags) {
    static const struct {
        int32_t bit;
        const char* name;
    } kFlags[] = {
        {effFlagsHasEditor, "HasEditor"},
        {effFlagsHasClip, "HasClip"},
        {effFlagsHasVu, "HasVu"},
        {effFlagsCanMono, "CanMono"},
        {effFlagsCanReplacing, "CanReplacing"},
        {effFlagsProgramChunks, "ProgramChunks"},
        {effFlagsIsSynth, "IsSynth"},
        {effFlagsNoSoundInStop, "NoSoundInStop"},
        {effFlagsExtIsAsync, "ExtIsAsync"},
        {effFlagsExtHasBuffer, "ExtHasBuffer"},
        {kFlagCanDoubleReplacing, "CanDoubleReplacing"},
    };
    std::string names;
    int32_t known = 0;
    for (const auto& flag : kFlags) {
        known |= flag.bit;
        if (flags & flag.bit) names += (names.empty() ? "" : " ") + std::string(flag.name);
    }
    if (flags & ~known) {
        char extra[32];
        std::snprintf(extra, sizeof extra, "0x%x", static_cast<unsigned>(flags & ~known));
        names += (names.empty() ? "" : " ") + std::string(extra);
    }
    return names.empty() ? "none" : names;
}

std::string categoryName(intptr_t category) {
    static const char* const kNames[] = {"Unknown",     "Effect",         "Synth",  "Analysis",
                                         "Mastering",   "Spacializer",    "RoomFx", "SurroundFx",
                                         "Restoration", "OfflineProcess", "Shell",  "Generator"};
    if (category >= 0 && category < static_cast<intptr_t>(sizeof kNames / sizeof kNames[0])) return kNames[category];
    return "unknown (" + std::to_string(category) + ")";
}

std::string fourCharacters(int32_t id) {
    std::string text;
    for (int shift = 24; shift >= 0; shift -= 8) {
        const char c = static_cast<char>((static_cast<uint32_t>(id) >> shift) & 0xff);
        text += (c >= 0x20 && c < 0x7f) ? c : '.';
    }
    return text;
}

// What info shows, read once and then printed as text or JSON.
struct Parameter {
    std::string name, display, label;
    float value;
};
struct PluginReport {
    std::string path, effectName, vendor, product;
    int32_t uniqueId, inputs, outputs, latency, flags, vstVersion;
    intptr_t category;
    std::vector<std::string> notes, programs;
    std::vector<Parameter> parameters;
};

PluginReport readReport(HostedPlugin& plugin) {
    PluginInstance& fx = plugin.instance();
    const AEffect& d = plugin.descriptor();
    PluginStep step(plugin.name(), "reading its texts, parameters and programs");
    PluginReport report{plugin.path(),
                        fx.effectName(),
                        fx.vendorString(),
                        fx.productString(),
                        d.uniqueID,
                        d.numInputs,
                        d.numOutputs,
                        d.initialDelay,
                        d.flags,
                        0,
                        0,
                        {},
                        {},
                        {}};
    report.category = fx.dispatch(effGetPlugCategory);
    report.vstVersion = static_cast<int32_t>(fx.dispatch(effGetVstVersion));
    report.notes = plugin.channelNotes();
    for (int32_t i = 0; i < d.numParams; ++i)
        report.parameters.push_back({fx.paramName(i), fx.paramDisplay(i), fx.paramLabel(i), fx.getParameter(i)});
    report.programs = plugin.programNames();
    return report;
}

std::string hexId(int32_t id) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08x", static_cast<unsigned>(id));
    return text;
}

void printText(const PluginReport& r) {
    // Every text a plug-in gave is escaped: no fake lines, no terminal escapes.
    std::cout << "file:         " << printableText(r.path) << "\n"
              << "effect name:  " << printableText(r.effectName) << "\n"
              << "vendor:       " << printableText(r.vendor) << "\n"
              << "product:      " << printableText(r.product) << "\n"
              << "unique ID:    " << hexId(r.uniqueId) << " '" << fourCharacters(r.uniqueId) << "'\n"
              << "inputs:       " << r.inputs << "\n"
              << "outputs:      " << r.outputs << "\n"
              << "latency:      " << r.latency << " samples\n"
              << "flags:        " << flagNames(r.flags) << "\n"
              << "category:     " << categoryName(r.category) << "\n"
              << "VST version:  " << r.vstVersion << "\n";
    for (const std::string& note : r.notes) std::cout << "note:         " << note << "\n";

    std::cout << "\nparameters (" << r.parameters.size() << "):\n";
    char line[256];
    std::snprintf(line, sizeof line, "  %5s  %-24s %-24s %-10s %s\n", "index", "name", "display", "label", "value");
    std::cout << line;
    for (size_t i = 0; i < r.parameters.size(); ++i) {
        const Parameter& p = r.parameters[i];
        // Built whole (a fixed line buffer would cut a long text's newline off).
        char value[32];
        std::snprintf(value, sizeof value, "%.6g", static_cast<double>(p.value));
        std::cout << "  " << std::right << std::setw(5) << i << "  " << std::left << std::setw(24)
                  << printableText(p.name) << " " << std::setw(24) << printableText(p.display) << " " << std::setw(10)
                  << printableText(p.label) << " " << value << std::right << "\n";
    }
    std::cout << "\nprograms (" << r.programs.size() << "):\n";
    for (size_t i = 0; i < r.programs.size(); ++i) {
        std::cout << "  " << std::setw(5) << i << "  " << printableText(r.programs[i]) << "\n";
    }
}

std::string jsonNumber(double value) {
    if (!std::isfinite(value)) return "null";
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", value);
    return text;
}

void printJson(const PluginReport& r) {
    std::ostringstream out;
    out << "{\n  \"file\": " << jsonString(r.path) << ",\n  \"effectName\": " << jsonString(r.effectName)
        << ",\n  \"vendor\": " << jsonString(r.vendor) << ",\n  \"product\": " << jsonString(r.product)
        << ",\n  \"uniqueId\": " << r.uniqueId << ",\n  \"uniqueIdText\": " << jsonString(fourCharacters(r.uniqueId))
        << ",\n  \"inputs\": " << r.inputs << ",\n  \"outputs\": " << r.outputs << ",\n  \"latency\": " << r.latency
        << ",\n  \"flags\": " << jsonString(flagNames(r.flags))
        << ",\n  \"category\": " << jsonString(categoryName(r.category)) << ",\n  \"vstVersion\": " << r.vstVersion
        << ",\n  \"notes\": [";
    for (size_t i = 0; i < r.notes.size(); ++i) out << (i ? ", " : "") << jsonString(r.notes[i]);
    out << "],\n  \"parameters\": [";
    for (size_t i = 0; i < r.parameters.size(); ++i) {
        const Parameter& p = r.parameters[i];
        out << (i ? "," : "") << "\n    {\"index\": " << i << ", \"name\": " << jsonString(p.name)
            << ", \"display\": " << jsonString(p.display) << ", \"label\": " << jsonString(p.label)
            << ", \"value\": " << jsonNumber(p.value) << "}";
    }
    out << (r.parameters.empty() ? "" : "\n  ") << "],\n  \"programs\": [";
    for (size_t i = 0; i < r.programs.size(); ++i)
        out << (i ? "," : "") << "\n    {\"index\": " << i << ", \"name\": " << jsonString(r.programs[i]) << "}";
    out << (r.programs.empty() ? "" : "\n  ") << "]\n}\n";
    std::cout << out.str();
}

// A chain: each link's report in turn, then each link's latency and their sum.
void printInfo(const std::string& pluginArgument, bool json, const std::vector<std::string>& presets) {
    const std::vector<std::string> names = splitChain(pluginArgument);
    std::vector<std::string> presetOf(names.size());
    for (const std::string& text : presets) {
        const LinkedText target = takeLinkPrefix(text, names.size(), "--preset");
        if (!presetOf[target.link].empty())
            throw HostError("--preset is given twice for plug-in " + std::to_string(target.link + 1));
        presetOf[target.link] = target.text;
    }
    std::vector<std::string> paths;
    for (const std::string& name : names) paths.push_back(resolvePlugin(name));
    std::vector<PluginReport> reports;
    for (size_t i = 0; i < paths.size(); ++i) {
        HostedPlugin plugin(paths[i], 44100.0, 512);
        applySetup(plugin, PluginSetup{"", presetOf[i], {}});
        reports.push_back(readReport(plugin));
    }
    if (reports.size() == 1) {
        if (json)
            printJson(reports.front());
        else
            printText(reports.front());
        return;
    }
    int64_t sum = 0;
    for (const PluginReport& r : reports) sum += std::max(0, r.latency);
    if (json) {
        std::cout << "{\n\"chain\": [\n";
        for (size_t i = 0; i < reports.size(); ++i) {
            if (i) std::cout << ",\n";
            printJson(reports[i]);
        }
        std::cout << "],\n\"latency\": " << sum << "\n}\n";
        return;
    }
    for (size_t i = 0; i < reports.size(); ++i) {
        std::cout << "== plug-in " << i + 1 << " of " << reports.size() << " ==\n";
        printText(reports[i]);
        std::cout << "\n";
    }
    std::cout << "chain latency:\n";
    for (size_t i = 0; i < reports.size(); ++i)
        std::cout << "  " << i + 1 << "  " << reports[i].latency << " samples  " << printableText(reports[i].path)
                  << "\n";
    std::cout << "  sum " << sum << " samples\n";
}

// Our plug-ins are found by name in the build tree too, which `plughost
// list` (the plug-in folders) does not show.
std::string pluginHelp() {
    std::string ours;
    for (const std::string& product : suitePlugins()) ours += (ours.empty() ? "" : ", ") + product;
    return "a path to a VST 2.x .so (in a build tree: build/plugins/NAME.so); or one of ours by name (" + ours +
           "), found beside plughost or where it is installed; or the file name of one in the plug-in folders (see "
           "`plughost list`). A chain a+b+c shows each and the latencies' sum";
}

}  // namespace

void addInfoCommand(CLI::App& app) {
    CLI::App* command = app.add_subcommand("info", "Show a plug-in's descriptor, parameters and programs");
    auto plugin = std::make_shared<std::string>();
    auto json = std::make_shared<bool>(false);
    command->add_option("PLUGIN", *plugin, pluginHelp())->required();
    auto preset = std::make_shared<std::vector<std::string>>();
    command->add_flag("--json", *json, "print one JSON object, for scripts");
    command->add_option("--preset", *preset, "[N:]FILE: a .fxp or .fxb loaded first, so its values are shown")
        ->expected(1)
        ->allow_extra_args(false)
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
    command->callback([plugin, json, preset] { printInfo(*plugin, *json, *preset); });
}
