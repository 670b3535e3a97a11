// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
#include "plugin_locator.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "host_error.h"
#include "text_case.h"

namespace fs = std::filesystem;

namespace {

#if defined(_WIN32)
const char* const kLibrarySuffix = ".dll";
#else
const char* const kLibrarySuffix = ".so";
#endif

// Bundles nest their libraries a few folders down, no deeper.
constexpr int kSearchDepth = 4;

// An unset variable arrives as null and adds nothing. Empty entries are dropped, so "/a::/b" adds
// "/a" and "/b", in that order.
void appendPathList(std::vector<std::string>& folders, const char* list) {
    if (list == nullptr) return;
    std::istringstream entries(list);
    for (std::string entry; std::getline(entries, entry, ':');)
        if (!entry.empty()) folders.push_back(entry);
}

// An entry whose type cannot be read is treated as no library. Only the last extension counts:
// "Name.SO" matches ".so", while "name.so.1" has the extension ".1" and does not.
bool isLibraryFile(const fs::directory_entry& entry) {
    std::error_code error;
    return entry.is_regular_file(error) && lowerCase(entry.path().extension().string()) == kLibrarySuffix;
}

// The plug-in file called `name` (with or without the suffix) in the folders.
std::string findByFileName(const std::string& name) {
    // The first match wins, so an earlier folder hides a file of the same name in a later one.
    // Both sides are lowercased; "Echo" finds "echo.so" through wantedFile, and "Echo.so" finds it
    // through wanted.
    const std::string wanted = lowerCase(name);
    const std::string wantedFile = wanted + kLibrarySuffix;
    for (const std::string& folder : pluginSearchFolders())
        for (const std::string& file : pluginFilesIn(folder)) {
            const std::string found = lowerCase(fs::path(file).filename().string());
            if (found == wanted || found == wantedFile) return file;
        }
    return "";
}

}  // namespace

// The list is built on the first call and kept until the program ends, so callers may hold on to
// the reference.
const std::vector<std::string>& suitePlugins() {
    // The build's list of our plug-ins, "A,B,C" (CMake's SUITE_PLUGIN_TARGETS).
    static const std::vector<std::string> names = [] {
        std::vector<std::string> list;
        std::stringstream all(SUITE_PLUGIN_NAMES);
        for (std::string name; std::getline(all, name, ',');)
            if (!name.empty()) list.push_back(name);
        return list;
    }();
    return names;
}

std::string suitePluginDirectory() {
    // Next to the executable first (build/plughost and build/plugins/), so a
    // moved build tree still works; then the folder it was built for.
    std::error_code error;
    const fs::path self = fs::read_symlink("/proc/self/exe", error);
    // Where the link cannot be read, or no plugins folder lies beside the executable, the folder
    // fixed at build time is used.
    if (!error) {
        const fs::path beside = self.parent_path() / "plugins";
        if (fs::is_directory(beside, error)) return beside.string();
    }
    return SUITE_PLUGIN_DIR;
}

std::string suitePluginPath(const std::string& product) {
    return (fs::path(suitePluginDirectory()) / (product + kLibrarySuffix)).string();
}

std::vector<std::string> pluginSearchFolders() {
    std::vector<std::string> folders;
    // The order is the search priority, because findByFileName stops at its first match: folders
    // from the environment come before the home folder, and that before the system ones.
    appendPathList(folders, std::getenv("LXVST_PATH"));
    appendPathList(folders, std::getenv("VST_PATH"));
    if (const char* home = std::getenv("HOME"); home && *home) folders.push_back(std::string(home) + "/.vst");
    folders.push_back("/usr/local/lib/vst");
    folders.push_back("/usr/lib/vst");
    return folders;
}

std::vector<std::string> pluginFilesIn(const std::string& folder) {
    std::vector<std::string> files;
    std::error_code error;
    // A missing folder sets error, so the loop does not run and the result is empty. An error in a
    // later step ends the walk, and the files found so far are returned.
    fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, error), end;
    for (; !error && it != end; it.increment(error)) {
        // Entries directly in the folder have depth 0. A folder at depth 4 is still looked at but
        // not entered, and this has to be set before the iterator is incremented.
        if (it.depth() >= kSearchDepth) it.disable_recursion_pending();
        if (isLibraryFile(*it)) files.push_back(it->path().string());
    }
    // Directory order is unspecified; sorting makes the first match in findByFileName the same
    // from run to run.
    std::sort(files.begin(), files.end());
    return files;
}

std::string resolvePlugin(const std::string& nameOrPath) {
    const std::string wanted = lowerCase(nameOrPath);
    // Suite names are tried before files, so a file in the current folder with the same name as a
    // product is reached only through a path: "./Name" does not equal the product name and falls
    // through to the file test.
    for (const std::string& product : suitePlugins()) {
        if (lowerCase(product) != wanted) continue;
        const std::string path = suitePluginPath(product);
        std::error_code error;
        if (!fs::exists(path, error)) throw pluginError(product + " is not built (expected " + path + ")");
        return path;
    }
    std::error_code error;
    // A relative path means the current folder: the loader would search its own.
    if (fs::exists(nameOrPath, error)) {
        if (fs::is_directory(nameOrPath, error)) throw pluginError(nameOrPath + ": is a folder, not a plug-in library");
        return fs::absolute(nameOrPath, error).lexically_normal().string();
    }
    // Only a bare name is searched for in the plug-in folders. Text with a '/' was meant as a
    // path, and if nothing exists there it goes straight to the error.
    if (nameOrPath.find('/') == std::string::npos && !nameOrPath.empty()) {
        const std::string found = findByFileName(nameOrPath);
        if (!found.empty()) return found;
    }
    std::string known;
    for (const std::string& product : suitePlugins()) known += (known.empty() ? "" : ", ") + product;
    throw pluginError(nameOrPath + ": no such plug-in file, and not one of ours (" + known +
                      ") nor a file in the plug-in folders (see plughost list)");
}
