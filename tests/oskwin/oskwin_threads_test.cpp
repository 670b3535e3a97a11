// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
#include <gtest/gtest.h>

#include "concurrency.h"

// Phase, frequency, waveform and program changes restart and retune both
// LFOs while the audio thread advances them.
TEST(OskwinThreads, HostChangesWhileProcessingStayRaceFreeAndFinite) {
    struct Case {
        int32_t blockSize;
        uint32_t seed;
    };
    const Case cases[] = {{64, 1}, {7, 2}};
    for (const Case& c : cases) {
        StressOptions options;
        options.blocks = 4000;
        options.blockSize = c.blockSize;
        options.seed = c.seed;
        EXPECT_EQ(stressWhileProcessing("Oskwin", options), 0u) << c.blockSize;
    }
}
