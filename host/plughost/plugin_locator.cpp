#include "plugin_locator.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "host_error.h"

namespace fs = std::filesystem;

namespace {

std::string lowerCase(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

#if defined(_WIN32)
const char* const kLibrarySuffix = ".dll";
#else
const char* const kLibrarySuffix = ".so";
#endif

}  // namespace

const std::vector<std::string>& suitePlugins() {
    static const std::vector<std::string> names = {"Tarvel", "Oskwin", "Marovex", "Kelbrin", "DurnaVell", "Pindrel"};
    return names;
}

std::string suitePluginDirectory() {
    // Next to the executable first (build/plughost and build/plugins/), so a
    // moved build tree still works; then the folder it was built for.
    std::error_code error;
    const fs::path self = fs::read_symlink("/proc/self/exe", error);
    if (!error) {
        const fs::path beside = self.parent_path() / "plugins";
        if (fs::is_directory(beside, error)) return beside.string();
    }
    return SUITE_PLUGIN_DIR;
}

std::string suitePluginPath(const std::string& product) {
    return (fs::path(suitePluginDirectory()) / (product + kLibrarySuffix)).string();
}

std::string resolvePlugin(const std::string& nameOrPath) {
    const std::string wanted = lowerCase(nameOrPath);
    for (const std::string& product : suitePlugins()) {
        if (lowerCase(product) != wanted) continue;
        const std::string path = suitePluginPath(product);
        std::error_code error;
        if (!fs::exists(path, error)) throw HostError(product + " is not built (expected " + path + ")");
        return path;
    }
    std::error_code error;
    if (fs::exists(nameOrPath, error)) {
        if (fs::is_directory(nameOrPath, error)) throw HostError(nameOrPath + ": is a folder, not a plug-in library");
        return nameOrPath;
    }
    std::string known;
    for (const std::string& product : suitePlugins()) known += (known.empty() ? "" : ", ") + product;
    throw HostError(nameOrPath + ": no such plug-in file, and not one of ours (" + known + ")");
}
