// Turns the PLUGIN argument into a library path: a path to a .so, or the
// name of one of our plug-ins (case-insensitive), found in the build's plugins
// folder next to the plughost executable.
#pragma once

#include <string>
#include <vector>

// Our six plug-ins, in the order the demo renders them.
const std::vector<std::string>& suitePlugins();

// The folder holding our built plug-ins.
std::string suitePluginDirectory();

// The library file of one of our plug-ins (whether or not it is built).
std::string suitePluginPath(const std::string& product);

// PLUGIN as a path; throws HostError for an unknown name or a missing file.
std::string resolvePlugin(const std::string& nameOrPath);
