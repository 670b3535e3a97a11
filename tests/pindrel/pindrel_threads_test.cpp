#include <gtest/gtest.h>

#include "concurrency.h"

// "Delay" and controller 94 move the read point while the audio thread runs
// the line; ThreadSanitizer proves the hand-over, ASan the indices.
TEST(PindrelThreads, HostAndMidiChangesWhileProcessingStayRaceFreeAndFinite) {
    StressOptions options;
    options.blocks = 4000;
    options.sendMidi = true;
    EXPECT_EQ(stressWhileProcessing("Pindrel", options), 0u);
}
