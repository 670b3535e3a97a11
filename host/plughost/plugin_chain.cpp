// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
#include "plugin_chain.h"

#include <sys/stat.h>
#include <algorithm>
#include <cstring>

#include "host_error.h"

namespace {

// "N:" at the start, N a whole number without sign; npos otherwise.
size_t prefixLength(const std::string& text, size_t& position) {
    size_t digits = 0;
    while (digits < text.size() && digits < 9 && text[digits] >= '0' && text[digits] <= '9') ++digits;
    if (digits == 0 || digits >= text.size() || text[digits] != ':') return std::string::npos;
    position = static_cast<size_t>(std::stoul(text.substr(0, digits)));
    return digits + 1;
}

LinkedText linked(const std::string& text, size_t length, size_t position, size_t links, const std::string& option) {
    if (position < 1 || position > links)
        throw HostError(option + " '" + text + "': plug-in " + std::to_string(position) + " of a chain of " +
                        std::to_string(links) + (links == 1 ? " plug-in" : " plug-ins"));
    return {position - 1, text.substr(length)};
}

}  // namespace

std::vector<std::string> splitChain(const std::string& argument) {
    struct stat info;
    if (argument.find('+') == std::string::npos || stat(argument.c_str(), &info) == 0) return {argument};
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        const size_t plus = argument.find('+', start);
        parts.push_back(argument.substr(start, plus == std::string::npos ? std::string::npos : plus - start));
        if (plus == std::string::npos) break;
        start = plus + 1;
    }
    for (const std::string& part : parts)
        if (part.empty())
            throw HostError("plug-in chain '" + argument + "' has an empty link (two '+' or one at an end)");
    return parts;
}

LinkedText takeLinkPrefix(const std::string& text, size_t links, const std::string& option) {
    size_t position = 0;
    const size_t length = prefixLength(text, position);
    if (length == std::string::npos) return {0, text};
    return linked(text, length, position, links, option);
}

LinkedText takeControlLinkPrefix(const std::string& text, size_t links) {
    const std::string body = text.substr(0, text.find('@'));
    if (std::count(body.begin(), body.end(), ':') < 3) return {0, text};
    size_t position = 0;
    const size_t length = prefixLength(text, position);
    if (length == std::string::npos) return {0, text};
    return linked(text, length, position, links, "--cc");
}

PluginChain::PluginChain(std::vector<HostedPlugin*> plugins) : links(std::move(plugins)), maxFrames(1) {
    for (const HostedPlugin* link : links) maxFrames = std::max(maxFrames, link->blockSize());
    for (StereoBuffer& buffer : between) buffer = StereoBuffer(static_cast<size_t>(maxFrames));
}

int64_t PluginChain::latency() const {
    int64_t sum = 0;
    for (const HostedPlugin* link : links) sum += std::max(0, link->latency());
    return sum;
}

void PluginChain::sendControlChanges(const std::vector<ControlChangeOption>& changes, int64_t blockStart) {
    std::vector<ControlChangeOption> mine;
    for (size_t i = 0; i < links.size(); ++i) {
        mine.clear();
        for (const ControlChangeOption& change : changes)
            if (change.link == i) mine.push_back(change);
        links[i]->sendControlChanges(mine, blockStart);
    }
}

void PluginChain::process(const float* inL, const float* inR, float* outL, float* outR, int32_t frames) {
    frames = std::clamp(frames, 0, maxFrames);
    const float* fromL = inL;
    const float* fromR = inR;
    for (size_t i = 0; i < links.size(); ++i) {
        const bool last = i + 1 == links.size();
        StereoBuffer& to = between[i % 2];
        float* toL = last ? outL : to.left.data();
        float* toR = last ? outR : to.right.data();
        links[i]->process(fromL, fromR, toL, toR, frames);
        fromL = toL;
        fromR = toR;
    }
    if (links.empty()) {
        std::memcpy(outL, inL, sizeof(float) * frames);
        std::memcpy(outR, inR, sizeof(float) * frames);
    }
}
