// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
#include <gtest/gtest.h>

#include "concurrency.h"

// Host threads sweep every parameter and switch programs while the audio
// thread processes and receives controller lists. Every redesign happens at
// a block start in the audio thread and stores a complete coefficient set,
// so no sample mixes two designs. At 48 kHz full cutoff reaches half the
// rate, where the design stops just below it.
TEST(TarvelThreads, HostChangesAndControllersWhileProcessingStayRaceFreeAndFinite) {
    for (float rate : {44100.0f, 48000.0f}) {
        StressOptions options;
        options.blocks = 4000;
        options.sampleRate = rate;
        options.sendMidi = true;
        EXPECT_EQ(stressWhileProcessing("Tarvel", options), 0u) << rate;
    }
}
