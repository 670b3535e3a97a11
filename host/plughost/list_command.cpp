// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// plughost list [FOLDER...]: every plug-in library in the folders (by default
// the plug-in folders, see plugin_locator.h), each probed in a child process.
#include <CLI/CLI.hpp>

#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iomanip>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "commands.h"
#include "host_error.h"
#include "plugin_locator.h"
#include "plugin_probe.h"
#include "printable_text.h"

namespace {

// A folder named on the command line that list cannot read is an error
// (the search would otherwise skip it and report no plug-ins).
void checkNamedFolder(const std::string& folder) {
    struct stat file {};
    if (stat(folder.c_str(), &file) != 0)
        throw fileError(folder + ": " + (errno == ENOENT ? std::string("no such folder") : std::strerror(errno)));
    if (!S_ISDIR(file.st_mode))
        throw fileError(folder + ": not a folder (list scans folders; `plughost info " + folder +
                        "` shows one plug-in)");
    DIR* listing = opendir(folder.c_str());
    if (listing == nullptr) throw fileError("cannot read the folder " + folder + ": " + std::strerror(errno));
    closedir(listing);
}

void listPlugins(const std::vector<std::string>& named) {
    std::vector<std::string> folders = named;
    std::error_code error;
    for (const std::string& folder : named) checkNamedFolder(folder);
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
                std::cerr << "plughost: note: skipped " << printableText(file) << ": " << printableText(probe.failure)
                          << "\n";
                continue;
            }
            ++found;
            // The texts outside the fixed-size part, which never cuts the newline off.
            std::snprintf(line, sizeof line, " 0x%08x %4d %4d %6d  ", static_cast<unsigned>(probe.uniqueId),
                          probe.inputs, probe.outputs, probe.parameters);
            std::cout << std::left << std::setw(28) << printableText(probe.name) << std::right << line
                      << printableText(file) << "\n"
                      << std::flush;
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
