// plughost info PLUGIN: the descriptor, the parameter table and the programs.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <iostream>
#include <memory>
#include <string>

#include "commands.h"
#include "hosted_plugin.h"
#include "plugin_locator.h"

namespace {

constexpr int32_t kFlagCanDoubleReplacing = 1 << 12;

std::string flagNames(int32_t flags) {
    static const struct { int32_t bit; const char* name; } kFlags[] = {
        {effFlagsHasEditor, "HasEditor"},         {effFlagsHasClip, "HasClip"},
        {effFlagsHasVu, "HasVu"},                 {effFlagsCanMono, "CanMono"},
        {effFlagsCanReplacing, "CanReplacing"},   {effFlagsProgramChunks, "ProgramChunks"},
        {effFlagsIsSynth, "IsSynth"},             {effFlagsNoSoundInStop, "NoSoundInStop"},
        {effFlagsExtIsAsync, "ExtIsAsync"},       {effFlagsExtHasBuffer, "ExtHasBuffer"},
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
    static const char* const kNames[] = {"Unknown",     "Effect",     "Synth",          "Analysis",
                                         "Mastering",   "Spacializer", "RoomFx",        "SurroundFx",
                                         "Restoration", "OfflineProcess", "Shell",      "Generator"};
    if (category >= 0 && category < static_cast<intptr_t>(sizeof kNames / sizeof kNames[0]))
        return kNames[category];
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

void printInfo(const std::string& pluginArgument) {
    HostedPlugin plugin(resolvePlugin(pluginArgument), 44100.0, 512);
    PluginInstance& fx = plugin.instance();
    const AEffect& d = plugin.descriptor();
    char id[16];
    std::snprintf(id, sizeof id, "0x%08x", static_cast<unsigned>(d.uniqueID));

    std::cout << "file:         " << plugin.path() << "\n"
              << "effect name:  " << fx.effectName() << "\n"
              << "vendor:       " << fx.vendorString() << "\n"
              << "product:      " << fx.productString() << "\n"
              << "unique ID:    " << id << " '" << fourCharacters(d.uniqueID) << "'\n"
              << "inputs:       " << d.numInputs << "\n"
              << "outputs:      " << d.numOutputs << "\n"
              << "latency:      " << d.initialDelay << " samples\n"
              << "flags:        " << flagNames(d.flags) << "\n"
              << "category:     " << categoryName(fx.dispatch(effGetPlugCategory)) << "\n"
              << "VST version:  " << fx.dispatch(effGetVstVersion) << "\n";
    for (const std::string& note : plugin.channelNotes()) std::cout << "note:         " << note << "\n";

    std::cout << "\nparameters (" << d.numParams << "):\n";
    char line[256];
    std::snprintf(line, sizeof line, "  %5s  %-24s %-24s %-10s %s\n", "index", "name", "display", "label", "value");
    std::cout << line;
    for (int32_t i = 0; i < d.numParams; ++i) {
        std::snprintf(line, sizeof line, "  %5d  %-24s %-24s %-10s %.6g\n", i, fx.paramName(i).c_str(),
                      fx.paramDisplay(i).c_str(), fx.paramLabel(i).c_str(), static_cast<double>(fx.getParameter(i)));
        std::cout << line;
    }

    std::cout << "\nprograms (" << d.numPrograms << "):\n";
    const int32_t current = fx.program();
    bool switched = false;
    for (int32_t i = 0; i < d.numPrograms; ++i) {
        bool answered = false;
        std::string name = fx.programNameIndexed(i, &answered);
        if (!answered) {  // older plug-ins: switch to it and ask for the current name
            fx.setProgram(i);
            name = fx.programName();
            switched = true;
        }
        std::snprintf(line, sizeof line, "  %5d  %s\n", i, name.c_str());
        std::cout << line;
    }
    if (switched) fx.setProgram(current);
}

}  // namespace

void addInfoCommand(CLI::App& app) {
    CLI::App* command = app.add_subcommand("info", "Show a plug-in's descriptor, parameters and programs");
    auto plugin = std::make_shared<std::string>();
    command->add_option("PLUGIN", *plugin, "path to a VST 2.x .so, or the name of one of our plug-ins")->required();
    command->callback([plugin] { printInfo(*plugin); });
}
