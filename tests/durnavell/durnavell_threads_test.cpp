// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
#include <gtest/gtest.h>

#include "concurrency.h"

// "[D]" moves both read points while the audio thread runs the rings.
TEST(DurnaVellThreads, HostChangesWhileProcessingStayRaceFreeAndFinite) {
    StressOptions options;
    options.blocks = 4000;
    EXPECT_EQ(stressWhileProcessing("DurnaVell", options), 0u);
}
