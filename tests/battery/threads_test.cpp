// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// A host thread changing parameters, programs and program names and reading
// every text while the audio thread processes and receives MIDI. Run it
// under ThreadSanitizer; the outputs must stay finite.
#include <gtest/gtest.h>

#include "battery_support.h"
#include "concurrency.h"

namespace {
class Threads : public ::testing::TestWithParam<PluginFacts> {};
}  // namespace

TEST_P(Threads, HostThreadRacesTheAudioThread) {
    for (int32_t blockSize : {1, 64, 700}) {
        StressOptions options;
        options.blockSize = blockSize;
        options.blocks = (blockSize == 1 ? 6000 : 1500) * batteryScale();
        options.sendMidi = true;
        options.allTexts = true;
        options.seed = static_cast<uint32_t>(blockSize);
        EXPECT_EQ(stressWhileProcessing(GetParam().product, options), 0u) << "block " << blockSize;
    }
}

INSTANTIATE_TEST_SUITE_P(AllPlugins, Threads, ::testing::ValuesIn(batteryPlugins()),
                         [](const auto& info) { return productName(info.param); });
