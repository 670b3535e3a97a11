#include "parameter_setting.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>

#include "host_error.h"
#include "plugin_instance.h"

namespace {

std::string trimmedLower(const std::string& text) {
    size_t begin = 0, end = text.size();
    while (begin < end && std::isspace(static_cast<unsigned char>(text[begin]))) ++begin;
    while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1]))) --end;
    std::string result = text.substr(begin, end - begin);
    std::transform(result.begin(), result.end(), result.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return result;
}

bool allDigits(const std::string& text) {
    return !text.empty() && text.size() < 10 &&
           std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c) != 0; });
}

}  // namespace

ParameterSetting parseParameterSetting(const std::string& text) {
    const size_t equals = text.rfind('=');
    if (equals == std::string::npos || equals == 0)
        throw HostError("bad --set '" + text + "': expected NAME_OR_INDEX=VALUE");
    const std::string valueText = text.substr(equals + 1);
    char* end = nullptr;
    const double value = valueText.empty() ? NAN : std::strtod(valueText.c_str(), &end);
    if (valueText.empty() || end == nullptr || *end != '\0' || !std::isfinite(value))
        throw HostError("bad --set '" + text + "': '" + valueText + "' is not a number");
    if (value < 0.0 || value > 1.0)
        throw HostError("bad --set '" + text + "': value " + valueText + " is outside 0..1");
    return {text.substr(0, equals), static_cast<float>(value)};
}

int resolveParameter(PluginInstance& plugin, int parameterCount, const std::string& parameter) {
    const std::string wanted = trimmedLower(parameter);
    if (allDigits(wanted)) {
        const int index = std::atoi(wanted.c_str());
        if (index < parameterCount) return index;
        throw HostError("parameter index " + wanted + " out of range: the plug-in has " +
                        std::to_string(parameterCount) + " parameters (0.." + std::to_string(parameterCount - 1) + ")");
    }
    std::vector<int> matches;
    std::string valid;
    for (int i = 0; i < parameterCount; ++i) {
        const std::string name = plugin.paramName(i);
        if (trimmedLower(name) == wanted) matches.push_back(i);
        valid += (valid.empty() ? "" : ", ") + std::to_string(i) + " '" + name + "'";
    }
    if (matches.size() == 1) return matches.front();
    if (matches.size() > 1) {
        std::string indices;
        for (int i : matches) indices += (indices.empty() ? "" : ", ") + std::to_string(i);
        throw HostError("parameter name '" + parameter + "' is ambiguous: use its index (" + indices + ")");
    }
    throw HostError("unknown parameter '" + parameter + "'; valid: " + (valid.empty() ? "none" : valid));
}
