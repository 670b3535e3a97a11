// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// What the CLAP tests share: the products built with a CLAP edition, a
// plug-in's settings, and the same render through either edition.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "clap_test_host.h"

// build/clap/<Product>.clap.
std::string clapPath(const std::string& product);

// The loaded .clap of one of our products, kept for the whole test run.
const ClapLibrary& clapLibrary(const std::string& product);

// Every product the build gives a .clap, in build order.
std::vector<std::string> clapProducts();

// One stored value per parameter row.
using Settings = std::vector<float>;

struct Stereo {
    std::vector<float> left;
    std::vector<float> right;
};

// Noise with a few full-scale impulses, the same for a seed.
Stereo testSignal(size_t frames, uint32_t seed);

// The plug-in's factory programs as its VST 2.x edition stores them, then
// all 0, all 1 and three seeded random settings.
std::vector<Settings> settingsToCompare(const std::string& product);

// The VST 2.x edition's render: started at `rate` and `block`, the values
// set before the first block, processReplacing block by block.
Stereo vst2Render(const std::string& product, const Settings& values, float rate, uint32_t block, bool inPlace,
                  const Stereo& input);

// The CLAP edition's render: activated at `rate`, the values as parameter
// events at the first frame, block by block.
Stereo clapRender(ClapHost& host, const std::string& product, const Settings& values, double rate, uint32_t block,
                  bool inPlace, const Stereo& input);

// The values as parameter events at one frame.
std::vector<HostEvent> valueEvents(const Settings& values, uint32_t time = 0);

// Whether both channels are the same floats, bit for bit.
bool sameBits(const Stereo& a, const Stereo& b);
