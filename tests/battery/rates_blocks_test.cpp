// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// Every sample rate and block size, both processing calls, in place and
// with more frames than announced.
#include <gtest/gtest.h>
#include <cfenv>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>

#include "battery_support.h"
#include "plugin_under_test.h"

namespace {

class RatesAndBlocks : public ::testing::TestWithParam<PluginFacts> {
protected:
    const std::string& product() const { return GetParam().product; }
    double bound() const { return GetParam().outputBound; }
};

}  // namespace

// At each rate, each announced block size is processed twice with
// processReplacing, in place, and accumulating onto a known offset.
TEST_P(RatesAndBlocks, EveryRateAndBlockSizeGivesSaneOutput) {
    constexpr float kOffset = 0.25f;
    for (float rate : kSampleRates) {
        auto fx = startPlugin(product(), rate, 64);
        ASSERT_TRUE(fx);
        for (int32_t block : kBlockSizes) {
            SCOPED_TRACE("rate " + std::to_string(rate) + ", block " + std::to_string(block));
            fx->dispatch(effSetBlockSize, 0, block);
            const int repeats = block >= 4096 ? 1 : 2;
            for (int r = 0; r < repeats; ++r) {
                const StereoBuffer in = noiseBlock(static_cast<size_t>(block), static_cast<uint32_t>(block + r));
                StereoBuffer out(in.frames(), -7.0f);
                std::string problem;
                fx->processReplacing(in.left.data(), in.right.data(), out.left.data(), out.right.data(), block);
                ASSERT_TRUE(outputsSane(out, bound(), problem)) << "processReplacing: " << problem;

                StereoBuffer inPlace = in;
                fx->processReplacing(inPlace.left.data(), inPlace.right.data(), inPlace.left.data(),
                                     inPlace.right.data(), block);
                ASSERT_TRUE(outputsSane(inPlace, bound(), problem)) << "in place: " << problem;

                StereoBuffer added(in.frames(), kOffset);
                fx->process(in.left.data(), in.right.data(), added.left.data(), added.right.data(), block);
                for (size_t i = 0; i < added.frames(); ++i) {
                    added.left[i] -= kOffset;
                    added.right[i] -= kOffset;
                }
                ASSERT_TRUE(outputsSane(added, bound() > 0 ? bound() + 1e-6 : 0.0, problem)) << "process: " << problem;
            }
        }
    }
}

// process adds exactly what processReplacing writes, and in-place buffers
// give exactly what separate buffers give, for every block size.
TEST_P(RatesAndBlocks, AccumulatingAndInPlaceMatchReplacing) {
    for (int32_t block : kBlockSizes) {
        if (block == 0) continue;
        SCOPED_TRACE("block " + std::to_string(block));
        const StereoBuffer in = noiseBlock(static_cast<size_t>(std::max(block, 8192)), 5);
        auto replacing = startPlugin(product(), 48000.0f, block);
        auto accumulating = startPlugin(product(), 48000.0f, block);
        auto inPlace = startPlugin(product(), 48000.0f, block);
        auto inPlaceAccumulating = startPlugin(product(), 48000.0f, block);
        ASSERT_TRUE(replacing && accumulating && inPlace && inPlaceAccumulating);

        const StereoBuffer expected = renderWith(*replacing, in, block, false);
        StereoBuffer added(in.frames(), 0.25f);
        StereoBuffer shared = in;
        StereoBuffer sharedAdded = in;
        for (size_t done = 0; done < in.frames(); done += static_cast<size_t>(block)) {
            const auto n = static_cast<int32_t>(std::min(static_cast<size_t>(block), in.frames() - done));
            accumulating->process(in.left.data() + done, in.right.data() + done, added.left.data() + done,
                                  added.right.data() + done, n);
            inPlace->processReplacing(shared.left.data() + done, shared.right.data() + done, shared.left.data() + done,
                                      shared.right.data() + done, n);
            inPlaceAccumulating->process(sharedAdded.left.data() + done, sharedAdded.right.data() + done,
                                         sharedAdded.left.data() + done, sharedAdded.right.data() + done, n);
        }
        StereoBuffer expectedAdded(in.frames()), expectedSharedAdded(in.frames());
        for (size_t i = 0; i < in.frames(); ++i) {
            expectedAdded.left[i] = 0.25f + expected.left[i];
            expectedAdded.right[i] = 0.25f + expected.right[i];
            expectedSharedAdded.left[i] = in.left[i] + expected.left[i];
            expectedSharedAdded.right[i] = in.right[i] + expected.right[i];
        }
        std::string problem;
        EXPECT_TRUE(sameSamples(added, expectedAdded, problem)) << "process: " << problem;
        EXPECT_TRUE(sameSamples(shared, expected, problem)) << "in place: " << problem;
        EXPECT_TRUE(sameSamples(sharedAdded, expectedSharedAdded, problem)) << "process in place: " << problem;
    }
}

// With nothing changed between blocks the output cannot depend on how the
// host cuts the stream: random block sequences, including blocks far larger
// than announced, render what blocks of 64 render.
TEST_P(RatesAndBlocks, RandomBlockSequencesRenderTheSameStream) {
    const size_t frames = 100000u * static_cast<size_t>(batteryScale());
    const StereoBuffer in = noiseBlock(frames, 9);
    auto reference = startPlugin(product(), 44100.0f, 64);
    ASSERT_TRUE(reference);
    const StereoBuffer expected = renderWith(*reference, in, 64, false);

    std::mt19937 random(2024);
    for (bool accumulating : {false, true}) {
        SCOPED_TRACE(accumulating ? "process" : "processReplacing");
        auto fx = startPlugin(product(), 44100.0f, 64);  // announces 64 frames
        ASSERT_TRUE(fx);
        StereoBuffer out(frames);
        for (size_t done = 0; done < frames;) {
            int32_t n;
            switch (random() % 4) {
                case 0: n = kBlockSizes[random() % 10]; break;
                case 1: n = static_cast<int32_t>(random() % 64); break;
                case 2: n = static_cast<int32_t>(64 + random() % 8192); break;  // more than announced
                default: n = static_cast<int32_t>(random() % 1000); break;
            }
            n = static_cast<int32_t>(std::min(static_cast<size_t>(n), frames - done));
            if (accumulating)
                fx->process(in.left.data() + done, in.right.data() + done, out.left.data() + done,
                            out.right.data() + done, n);
            else
                fx->processReplacing(in.left.data() + done, in.right.data() + done, out.left.data() + done,
                                     out.right.data() + done, n);
            done += static_cast<size_t>(n);
        }
        // Accumulating onto zeros turns -0 into +0.
        StereoBuffer wanted = expected;
        if (accumulating)
            for (size_t i = 0; i < frames; ++i) {
                wanted.left[i] += 0.0f;
                wanted.right[i] += 0.0f;
            }
        std::string problem;
        EXPECT_TRUE(sameSamples(out, wanted, problem)) << problem;
    }
}

// Runs of a few frames take their own paths through the engines. At random
// settings (compressing, modulating, filtering, where the first program may
// leave an engine idle), noise that jumps between loud and quiet every 700
// frames gives the same samples in blocks of 1 to 7 frames as in blocks of
// 512.
TEST_P(RatesAndBlocks, FewFrameBlocksAtRandomSettingsRenderTheSameStream) {
    StereoBuffer in = noiseBlock(6000, 13);
    for (size_t i = 0; i < in.left.size(); ++i) {
        const float level = (i / 700) % 2 == 0 ? 1.0f : 0.03f;
        in.left[i] *= level;
        in.right[i] *= level;
    }
    for (uint32_t seed : {1u, 2u, 3u, 4u, 5u}) {
        SCOPED_TRACE("settings seed " + std::to_string(seed));
        std::mt19937 settings(seed);
        auto reference = startPlugin(product(), 44100.0f, 512);
        ASSERT_TRUE(reference);
        setAllParametersValid(*reference, settings);
        const StereoBuffer expected = renderWith(*reference, in, 512, false);
        for (int32_t block = 1; block <= 7; ++block) {
            SCOPED_TRACE("block " + std::to_string(block));
            std::mt19937 same(seed);
            auto fx = startPlugin(product(), 44100.0f, 512);
            ASSERT_TRUE(fx);
            setAllParametersValid(*fx, same);
            std::string problem;
            EXPECT_TRUE(sameSamples(renderWith(*fx, in, block, false), expected, problem)) << problem;
        }
    }
}

// A host may leave another rounding mode set than the default: the few-frame
// paths must still give what blocks of 512 give in it.
TEST_P(RatesAndBlocks, FewFrameBlocksRenderTheSameStreamInEveryRoundingMode) {
    const StereoBuffer in = noiseBlock(3000, 17);
    struct Mode {
        int mode;
        const char* name;
    };
    const Mode modes[] = {{FE_TOWARDZERO, "towards zero"}, {FE_UPWARD, "upwards"}, {FE_DOWNWARD, "downwards"}};
    const int usual = std::fegetround();
    for (const Mode& m : modes) {
        SCOPED_TRACE(m.name);
        std::mt19937 settings(7);
        auto reference = startPlugin(product(), 44100.0f, 512);
        ASSERT_TRUE(reference);
        setAllParametersValid(*reference, settings);
        ASSERT_EQ(std::fesetround(m.mode), 0);
        const StereoBuffer expected = renderWith(*reference, in, 512, false);
        std::fesetround(usual);
        for (int32_t block : {1, 3, 4}) {
            SCOPED_TRACE("block " + std::to_string(block));
            std::mt19937 same(7);
            auto fx = startPlugin(product(), 44100.0f, 512);
            ASSERT_TRUE(fx);
            setAllParametersValid(*fx, same);
            std::fesetround(m.mode);
            const StereoBuffer out = renderWith(*fx, in, block, false);
            std::fesetround(usual);
            std::string problem;
            EXPECT_TRUE(sameSamples(out, expected, problem)) << problem;
        }
    }
}

// Zero or negative frame counts touch neither the buffers nor the state.
TEST_P(RatesAndBlocks, EmptyAndNegativeBlocksChangeNothing) {
    const StereoBuffer in = noiseBlock(1024, 11);
    auto reference = startPlugin(product(), 44100.0f, 512);
    auto fx = startPlugin(product(), 44100.0f, 512);
    ASSERT_TRUE(reference && fx);
    const StereoBuffer expected = renderWith(*reference, in, 512, false);

    StereoBuffer out(1024, -3.0f);
    for (int32_t frames : {0, -1, -512, INT32_MIN}) {
        fx->processReplacing(in.left.data(), in.right.data(), out.left.data(), out.right.data(), frames);
        fx->process(in.left.data(), in.right.data(), out.left.data(), out.right.data(), frames);
    }
    for (size_t i = 0; i < out.frames(); ++i) {
        ASSERT_EQ(out.left[i], -3.0f) << "left frame " << i << " written";
        ASSERT_EQ(out.right[i], -3.0f) << "right frame " << i << " written";
    }
    std::string problem;
    EXPECT_TRUE(sameSamples(renderWith(*fx, in, 512, false), expected, problem)) << problem;
}

INSTANTIATE_TEST_SUITE_P(AllPlugins, RatesAndBlocks, ::testing::ValuesIn(batteryPlugins()),
                         [](const auto& info) { return productName(info.param); });
