// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// The CLAP edition renders the VST 2.x edition's samples, bit for bit: every
// factory program, all 0, all 1 and random settings, at 44.1, 48 and 96 kHz,
// in blocks of 1, 256 and 77 frames, into separate buffers and in place.
#include <gtest/gtest.h>

#include "clap_test_support.h"

class ClapEdition : public ::testing::TestWithParam<std::string> {};

TEST_P(ClapEdition, RendersTheVst2EditionsSamplesBitForBit) {
    const std::string product = GetParam();
    ClapHost host;
    const Stereo input = testSignal(1024, 7);
    int compared = 0;
    for (const Settings& values : settingsToCompare(product)) {
        for (float rate : {44100.0f, 48000.0f, 96000.0f}) {
            for (uint32_t block : {1u, 256u, 77u}) {
                for (bool inPlace : {false, true}) {
                    const Stereo reference = vst2Render(product, values, rate, block, inPlace, input);
                    const Stereo clap = clapRender(host, product, values, rate, block, inPlace, input);
                    ASSERT_TRUE(sameBits(reference, clap))
                        << product << " setting " << compared / 18 << " at " << rate << " Hz, blocks of " << block
                        << (inPlace ? ", in place" : ", separate buffers");
                    ++compared;
                }
            }
        }
    }
    EXPECT_GT(compared, 18 * 5);
    EXPECT_EQ(host.wrongThreadCalls(), 0);
}

INSTANTIATE_TEST_SUITE_P(Clap, ClapEdition, ::testing::ValuesIn(clapProducts()),
                         [](const auto& info) { return info.param; });
