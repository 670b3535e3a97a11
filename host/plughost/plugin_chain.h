// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// Several hosted plug-ins run one after another (render's PLUGIN+PLUGIN+...),
// and the N: prefix that sends an option to the Nth of them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "control_change_option.h"
#include "hosted_plugin.h"

// The plug-ins of a chain argument, split at '+'. A whole argument that is
// an existing file (a path with '+' in its name) is one plug-in.
std::vector<std::string> splitChain(const std::string& argument);

// An option's text with its N: prefix taken off: `link` is 0-based (the first
// plug-in without a prefix). Throws HostError for a position outside 1..links.
struct LinkedText {
    size_t link = 0;
    std::string text;
};
LinkedText takeLinkPrefix(const std::string& text, size_t links, const std::string& option);
// --cc's own form has two colons; a third marks a prefix (2:1:74:20@100).
LinkedText takeControlLinkPrefix(const std::string& text, size_t links);

// The plug-ins in order; each block goes through all of them. Not owning.
class PluginChain {
public:
    explicit PluginChain(std::vector<HostedPlugin*> links);
    size_t size() const { return links.size(); }
    // The sum of the links' reported latencies (negative ones count 0).
    int64_t latency() const;
    int32_t blockSize() const { return maxFrames; }
    // Each change to the link it names (ControlChangeOption::link).
    void sendControlChanges(const std::vector<ControlChangeOption>& changes, int64_t blockStart);
    // frames <= blockSize(); outputs may not alias inputs.
    void process(const float* inL, const float* inR, float* outL, float* outR, int32_t frames);

private:
    std::vector<HostedPlugin*> links;
    int32_t maxFrames;
    StereoBuffer between[2];
};
