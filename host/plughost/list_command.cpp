// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// plughost list [FOLDER...]: every plug-in library in the folders (by default
// the plug-in folders, see plugin_locator.h), each probed in a child process.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "commands.h"
#include "host_error.h"
#include "plugin_locator.h"
#include "plugin_probe.h"

namespace {

void listPlugins(const std::vector<std::string>& named) {
    std::vector<std::string> folders = named;
    std::error_code error;
    for (const std::string& folder : named)
        if (!std::filesystem::is_directory(folder, error)) throw fileError(folder + ": no such folder");
    if (folders.empty())
        for (const std::string& folder : pluginSearchFolders())
            if (std::filesystem::is_directory(folder, error)) folders.push_back(folder);

    char line[512];
    std::snprintf(line, sizeof line, "%-28s %-10s %4s %4s %6s  %s\n", "name", "ID", "in", "out", "params", "path");
    std::cout << line;
    int found = 0;
    for (const std::string& folder : folders)
        for (const std::string& file : pluginFilesIn(folder)) {
            const ProbeResult probe = probePlugin(file);
            if (!probe.ok) {
                std::cerr << "plughost: note: skipped " << file << ": " << probe.failure << "\n";
                continue;
            }
            ++found;
            std::snprintf(line, sizeof line, "%-28s 0x%08x %4d %4d %6d  %s\n", probe.name.c_str(),
                          static_cast<unsigned>(probe.uniqueId), probe.inputs, probe.outputs, probe.parameters,
                          file.c_str());
            std::cout << line << std::flush;
        }
    if (found == 0) {
        std::string searched;
        for (const std::string& folder : folders) searched += (searched.empty() ? "" : ", ") + folder;
        std::cerr << "plughost: note: no plug-ins found in " << (searched.empty() ? "any plug-in folder" : searched)
                  << "\n";
    }
}

}  // namespace

void addListCommand(CLI::App& app) {
    auto folders = std::make_shared<std::vector<std::string>>();
    CLI::App* command = app.add_subcommand(
        "list",
        "List the plug-ins in folders (default: LXVST_PATH, VST_PATH, ~/.vst, /usr/local/lib/vst, /usr/lib/vst)");
    command->add_option("FOLDER", *folders, "folders to scan instead of the usual ones");
    command->callback([folders] { listPlugins(*folders); });
}
