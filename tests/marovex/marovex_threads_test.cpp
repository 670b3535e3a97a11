// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
#include <gtest/gtest.h>

#include "concurrency.h"

// Every parameter swept and programs switched while the audio thread runs:
// crossover redesigns and voice settings reach the engines only between blocks.
TEST(MarovexThreads, HostChangesWhileProcessingStayRaceFreeAndFinite) {
    for (float rate : {44100.0f, 8000.0f}) {
        StressOptions options;
        options.blocks = 3000;
        options.sampleRate = rate;
        EXPECT_EQ(stressWhileProcessing("Marovex", options), 0u) << rate;
    }
}
