// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// plughost preset PLUGIN OUT: writes the plug-in's current program (.fxp) or
// its bank (.fxb), after --program, --preset and --set.
#include <CLI/CLI.hpp>

#include <cerrno>
#include <cstring>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "commands.h"
#include "host_error.h"
#include "hosted_plugin.h"
#include "output_target.h"
#include "plugin_locator.h"
#include "preset_transfer.h"
#include "text_case.h"
#include "write_failure.h"
#include "write_fully.h"

namespace {

struct PresetOptions {
    std::string plugin, output, program, preset;
    std::vector<std::string> settings;
};

// True for .fxb, false for .fxp; anything else is refused.
bool wantsBank(const std::string& path) {
    const size_t dot = path.find_last_of('.');
    const size_t slash = path.find_last_of('/');
    const std::string extension =
        dot == std::string::npos || (slash != std::string::npos && dot < slash) ? "" : lowerCase(path.substr(dot));
    if (extension == ".fxb") return true;
    if (extension == ".fxp") return false;
    throw HostError("preset file " + path + " must end in .fxp (one program) or .fxb (the bank)");
}

void writePreset(const PresetOptions& options) {
    const bool bank = wantsBank(options.output);
    std::vector<ParameterSetting> settings;
    for (const std::string& text : options.settings) settings.push_back(parseParameterSetting(text));
    std::vector<uint8_t> bytes;
    {
        HostedPlugin plugin(resolvePlugin(options.plugin), 44100.0, 512);
        applySetup(plugin, PluginSetup{options.program, options.preset, settings});
        bytes = serializePreset(capturePreset(plugin, bank));
    }  // closed before the file is put in place
    OutputTarget file(options.output);
    if (!writeFully(file.fd(), bytes.data(), bytes.size())) throw fileError(writeFailure(options.output, errno));
    file.commit();
}

}  // namespace

void addPresetCommand(CLI::App& app) {
    auto options = std::make_shared<PresetOptions>();
    CLI::App* command = app.add_subcommand(
        "preset", "Write a preset file: OUT.fxp the current program, OUT.fxb all programs (the bank)");
    command->add_option("PLUGIN", options->plugin, "path to a VST 2.x .so, or a plug-in's name (see `plughost list`)")
        ->required();
    command->add_option("OUT", options->output, "the file to write, .fxp or .fxb")->required();
    command->add_option("--program", options->program, "program to select first, by number or name");
    command->add_option("--preset", options->preset, "FILE: a .fxp or .fxb loaded first (as render loads it)");
    command
        ->add_option("--set", options->settings,
                     "NAME_OR_INDEX=VALUE: set a parameter of the selected program (as render takes it)")
        ->expected(1)
        ->allow_extra_args(false)
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
    command->callback([options] { writePreset(*options); });
}
