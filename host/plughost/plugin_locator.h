// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// Turns the PLUGIN argument into a library path. In order: the name of one of
// our plug-ins (case-insensitive), found in the build's plugins folder next to
// the plughost executable; a path to a file (a relative one taken from the
// current folder, never from the loader's search path); a plug-in's file name,
// with or without ".so" (case-insensitive), in the plug-in folders.
#pragma once

#include <string>
#include <vector>

// Our plug-ins, as the build lists them, in the order the demo renders them.
const std::vector<std::string>& suitePlugins();

// The folder holding our built plug-ins.
std::string suitePluginDirectory();

// The library file of one of our plug-ins (whether or not it is built).
std::string suitePluginPath(const std::string& product);

// The folders plug-ins are looked for in: LXVST_PATH's and VST_PATH's
// entries, then ~/.vst, /usr/local/lib/vst and /usr/lib/vst (those that exist
// or not; callers skip the missing).
std::vector<std::string> pluginSearchFolders();

// Every plug-in library file (".so") in `folder` and its subfolders, sorted.
std::vector<std::string> pluginFilesIn(const std::string& folder);

// PLUGIN as an absolute path; throws HostError for a name found nowhere or a
// missing file.
std::string resolvePlugin(const std::string& nameOrPath);
