// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// The rows of plugin_bench, read at start-up from the file each plug-in
// keeps in plugins/<plug-in>/bench/plugin_bench.txt, so that adding a
// plug-in needs no change here. Format, one case a line:
//
//   <name> [<parameter index>=<value> ...] [automate[=<index>,<index>...]]
//
// run as plugin/<Product>_<name>, with the parameters set after start-up in
// the order given. "automate" moves parameters while it runs, as a host's
// automation does: every parameter (or the indices listed) sweeps a 1 s
// triangle over 0..1, set before every block. Blank lines and lines starting
// with '#' are skipped.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

using PluginSettings = std::vector<std::pair<int32_t, float>>;

struct PluginCase {
    std::string product;
    std::string name;
    PluginSettings settings;
    bool automate = false;
    std::vector<int32_t> automated;  // empty with automate: every parameter
};

// Reads the cases of every plug-in in `folderList`, a file of lines
// "<Product>|<plug-in source folder>" in build order (bench/CMakeLists.txt
// writes it). A plug-in without the file has no rows. Throws
// std::runtime_error naming the file and line of anything it cannot read.
std::vector<PluginCase> readPluginCases(const std::string& folderList);
