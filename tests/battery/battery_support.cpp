// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
#include "battery_support.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <sstream>
#include <utility>

#include "signals.h"

namespace {

// Built on first use, so registrations from any file's start-up find it.
std::vector<PluginFacts>& registeredFacts() {
    static std::vector<PluginFacts> facts;
    return facts;
}

// Cuts the list at commas and drops empty pieces, so "a,,b," gives a and b. Spaces are not trimmed
// and would stay part of a name.
std::vector<std::string> splitList(const std::string& list) {
    std::vector<std::string> names;
    std::stringstream stream(list);
    std::string name;
    while (std::getline(stream, name, ','))
        if (!name.empty()) names.push_back(name);
    return names;
}

}  // namespace

PluginFactsRegistration::PluginFactsRegistration(PluginFacts facts) { registeredFacts().push_back(std::move(facts)); }

const float kSampleRates[10] = {8000.0f,  11025.0f, 22050.0f,  44100.0f,  48000.0f,
                                88200.0f, 96000.0f, 176400.0f, 192000.0f, 384000.0f};
// renderWith takes the 0 here as 1, since a step of 0 would never advance.
const int32_t kBlockSizes[10] = {0, 1, 2, 3, 7, 64, 511, 512, 4096, 65536};
const float kHostileParameterValues[17] = {0.0f,
                                           1.0f,
                                           0.5f,
                                           0.999999f,
                                           1.0000001f,
                                           1.125f,
                                           2.0f,
                                           -0.0f,
                                           -1.0f,
                                           1e-40f,  // subnormal
                                           1e9f,
                                           -1e9f,
                                           std::numeric_limits<float>::max(),
                                           std::numeric_limits<float>::lowest(),
                                           std::numeric_limits<float>::infinity(),
                                           -std::numeric_limits<float>::infinity(),
                                           std::numeric_limits<float>::quiet_NaN()};

// The build's list decides which plug-ins appear and in what order; a registration whose product
// is not listed is left out.
std::vector<PluginFacts> batteryPlugins() {
    std::vector<PluginFacts> plugins;
    for (const std::string& product : splitList(SUITE_BATTERY_PLUGINS)) {
        PluginFacts facts;
        facts.product = product;
        // The loop does not stop at a match, so the last registration of a product wins. Without a
        // match the defaults stay: no label and no bound.
        for (const PluginFacts& known : registeredFacts())
            if (known.product == product) facts = known;
        plugins.push_back(facts);
    }
    return plugins;
}

// gtest allows only letters, digits and underscores in these names and rejects duplicates, so the
// build's list must name each product once and in those characters.
std::string productName(const PluginFacts& facts) { return facts.product; }

int batteryScale() {
    const char* text = std::getenv("BATTERY_SCALE");
    // atoi gives 0 for text that is not a number, and the minimum of 1 below keeps the loops from
    // running zero times. A scale of 5 turns 300 blocks into 1500.
    const int scale = text ? std::atoi(text) : 1;
    return std::max(1, scale);
}

bool outputsSane(const float* left, const float* right, size_t frames, double bound, std::string& problem) {
    for (size_t i = 0; i < frames; ++i) {
        for (int channel = 0; channel < 2; ++channel) {
            const float v = channel == 0 ? left[i] : right[i];
            // Finiteness needs its own test because a comparison with NaN is false and would let
            // it pass. The relative margin absorbs rounding: a bound of 2 accepts values up to
            // about 2.00002.
            if (!std::isfinite(v) || (bound > 0.0 && std::fabs(v) > bound * (1.0 + 1e-5))) {
                std::ostringstream text;
                text << (channel == 0 ? "left" : "right") << " frame " << i << " is " << v
                     << (bound > 0.0 ? " (bound " + std::to_string(bound) + ")" : std::string());
                problem = text.str();
                return false;
            }
        }
    }
    return true;
}

bool outputsSane(const StereoBuffer& out, double bound, std::string& problem) {
    return outputsSane(out.left.data(), out.right.data(), out.frames(), bound, problem);
}

StereoBuffer noiseBlock(size_t frames, uint32_t seed) {
    // The second seed makes the channels differ, so a plug-in that mixes them up shows in a
    // comparison.
    return StereoBuffer(noise(frames, seed), noise(frames, seed + 7919));
}

void setAllParametersValid(PluginInstance& fx, std::mt19937& random) {
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    // Values are drawn in index order, so two instances of one plug-in given equally seeded
    // generators get the same settings.
    for (int32_t i = 0; i < fx.effect()->numParams; ++i) fx.setParameter(i, unit(random));
}

StereoBuffer renderWith(PluginInstance& fx, const StereoBuffer& input, int32_t block, bool accumulating) {
    StereoBuffer output(input.frames());
    const size_t step = static_cast<size_t>(std::max(1, block));
    for (size_t done = 0; done < input.frames(); done += step) {
        // The last block takes what remains: 4096 frames in blocks of 300 make 13 full blocks and
        // one of 196. Empty input makes no call at all.
        const auto frames = static_cast<int32_t>(std::min(step, input.frames() - done));
        if (accumulating)
            fx.process(input.left.data() + done, input.right.data() + done, output.left.data() + done,
                       output.right.data() + done, frames);
        else
            fx.processReplacing(input.left.data() + done, input.right.data() + done, output.left.data() + done,
                                output.right.data() + done, frames);
    }
    return output;
}

bool sameSamples(const StereoBuffer& a, const StereoBuffer& b, std::string& problem) {
    if (a.frames() != b.frames()) {
        problem = "lengths differ";
        return false;
    }
    for (size_t i = 0; i < a.frames(); ++i) {
        // Comparing bytes tells 0 from -0 and accepts NaNs with equal bits, which == would do the
        // other way round.
        if (std::memcmp(&a.left[i], &b.left[i], sizeof(float)) != 0 ||
            std::memcmp(&a.right[i], &b.right[i], sizeof(float)) != 0) {
            std::ostringstream text;
            text << "frame " << i << ": (" << a.left[i] << ", " << a.right[i] << ") vs (" << b.left[i] << ", "
                 << b.right[i] << ")";
            problem = text.str();
            return false;
        }
    }
    return true;
}
