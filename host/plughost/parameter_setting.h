// --set NAME_OR_INDEX=VALUE: a parameter by its name (case-insensitive) or
// index, and the host's 0..1 value.
#pragma once

#include <string>
#include <vector>

class PluginInstance;

struct ParameterSetting {
    std::string parameter;  // name or index, as given
    float value = 0.0f;
};

// Splits at the last '=' and checks the value; throws HostError.
ParameterSetting parseParameterSetting(const std::string& text);

// The index of `parameter` in the plug-in: an index in range, or exactly one
// parameter of that name. Throws HostError listing the valid names otherwise.
int resolveParameter(PluginInstance& plugin, int parameterCount, const std::string& parameter);
