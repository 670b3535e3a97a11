// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// A plug-in library loaded from disk, with its entry point resolved
// ("VSTPluginMain" first, as current hosts do, then "main").
#pragma once

#include <memory>
#include <string>

#include "vst_abi.h"

class PluginLibrary {
public:
    using EntryProc = AEffect*(VST_CALL*)(audioMasterCallback);

    // Null with a message (the loader's own where it gave one) on failure.
    static std::unique_ptr<PluginLibrary> load(const std::string& path, std::string& error);
    ~PluginLibrary();
    PluginLibrary(const PluginLibrary&) = delete;
    PluginLibrary& operator=(const PluginLibrary&) = delete;

    EntryProc entry() const { return entryProc; }
    // Skips the unload at destruction: for a library with an instance that
    // could not be closed, whose code may still be reached.
    void leaveLoaded() { unload = false; }
    const std::string& path() const { return libraryPath; }

private:
    PluginLibrary(void* handle, EntryProc entry, std::string path)
        : handle(handle), entryProc(entry), libraryPath(std::move(path)) {}

    void* handle;
    EntryProc entryProc;
    std::string libraryPath;
    bool unload = true;
};
