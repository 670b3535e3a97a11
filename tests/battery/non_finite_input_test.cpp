// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// A faulty source upstream may send NaN or infinite samples. Every plug-in
// takes such a sample as 0: nothing of it stays in a delay line, filter
// history, feedback path or detector, so the output is finite throughout
// and, sample for sample, what the same input with 0 in its place gives.
#include <gtest/gtest.h>

#include <limits>

#include "battery_support.h"
#include "plugin_under_test.h"

namespace {

enum class Channels { Left, Right, Both };

struct Case {
    const char* name;
    float value;
    int32_t length;  // frames in a row
    Channels channels;
};

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

const Case kCases[] = {
    {"one NaN, left", kNaN, 1, Channels::Left},      {"one NaN, right", kNaN, 1, Channels::Right},
    {"one NaN, both", kNaN, 1, Channels::Both},      {"one +inf, left", kInf, 1, Channels::Left},
    {"one -inf, right", -kInf, 1, Channels::Right},  {"+inf burst, both", kInf, 37, Channels::Both},
    {"-inf burst, left", -kInf, 37, Channels::Left}, {"NaN burst over a block edge, both", kNaN, 300, Channels::Both},
};

constexpr int32_t kFrames = 20000;
constexpr int32_t kBadFrom = 1000;
constexpr int32_t kBlock = 509;  // the bad frames land anywhere in a block and a run

StereoBuffer withValue(const StereoBuffer& input, const Case& c, float value) {
    StereoBuffer out = input;
    for (int32_t i = kBadFrom; i < kBadFrom + c.length; ++i) {
        if (c.channels != Channels::Right) out.left[i] = value;
        if (c.channels != Channels::Left) out.right[i] = value;
    }
    return out;
}

class NonFiniteInput : public ::testing::TestWithParam<PluginFacts> {};

}  // namespace

TEST_P(NonFiniteInput, IsTakenAsZeroAndLeavesNoTrace) {
    const StereoBuffer noise = noiseBlock(kFrames, 8);
    for (bool accumulating : {false, true}) {
        for (uint32_t seed : {0u, 1u, 2u}) {  // program 0, then two random settings
            for (const Case& c : kCases) {
                SCOPED_TRACE(std::string(c.name) + (accumulating ? ", process" : ", processReplacing") + ", settings " +
                             std::to_string(seed));
                auto fx = startPlugin(GetParam().product);
                auto reference = startPlugin(GetParam().product);
                ASSERT_TRUE(fx && reference);
                if (seed != 0) {
                    std::mt19937 random(seed);
                    setAllParametersValid(*fx, random);
                    random.seed(seed);
                    setAllParametersValid(*reference, random);
                }
                const StereoBuffer got = renderWith(*fx, withValue(noise, c, c.value), kBlock, accumulating);
                const StereoBuffer expected = renderWith(*reference, withValue(noise, c, 0.0f), kBlock, accumulating);
                std::string problem;
                EXPECT_TRUE(outputsSane(got, GetParam().outputBound, problem)) << problem;
                EXPECT_TRUE(sameSamples(got, expected, problem)) << problem;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(AllPlugins, NonFiniteInput, ::testing::ValuesIn(batteryPlugins()),
                         [](const auto& info) { return productName(info.param); });
