// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
#include <gtest/gtest.h>

#include "concurrency.h"

// Threshold, ratio and times change while the audio thread compresses: each
// derived pair is published whole at a block start (ThreadSanitizer).
TEST(KelbrinThreads, HostChangesWhileProcessingStayRaceFreeAndFinite) {
    StressOptions options;
    options.blocks = 4000;
    EXPECT_EQ(stressWhileProcessing("Kelbrin", options), 0u);
    options.blockSize = 7;
    options.sampleRate = 8000.0f;
    options.seed = 9;
    EXPECT_EQ(stressWhileProcessing("Kelbrin", options), 0u);
}
