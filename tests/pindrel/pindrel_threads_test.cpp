// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

#include "plugin_under_test.h"

// A host block longer than the accumulating process's scratch is served in
// chunks; a delay change arriving meanwhile waits for the next host call, so
// every host block is delayed by one amount throughout.
TEST(PindrelThreads, EveryHostBlockRunsOnOneDelayWhateverItsLength) {
    auto fx = startPlugin("Pindrel", 44100.0f, 512);  // scratch of 1024 frames
    ASSERT_TRUE(fx);
    constexpr int32_t kBlock = 10000;
    std::atomic<bool> done{false};
    std::thread host([&] {
        for (int n = 0; !done.load(); ++n) fx->setParameter(0, n % 2 ? 0.9f : 0.1f);  // 114 or 12 frames
    });
    // The input counts frames from 1, so each output names the frame it came from.
    std::vector<float> in(kBlock), left(kBlock), right(kBlock);
    int mixedBlocks = 0;
    for (int b = 0; b < 150; ++b) {
        const int64_t first = int64_t{b} * kBlock + 1;
        for (int32_t i = 0; i < kBlock; ++i) in[i] = static_cast<float>(first + i);
        std::fill(left.begin(), left.end(), 0.0f);
        std::fill(right.begin(), right.end(), 0.0f);
        fx->process(in.data(), in.data(), left.data(), right.data(), kBlock);
        const int64_t delay = first - static_cast<int64_t>(left[kBlock - 1]) + (kBlock - 1);
        for (int32_t i = 0; i < kBlock; ++i) {
            const float wanted = first + i - delay >= 1 ? static_cast<float>(first + i - delay) : 0.0f;
            if (left[i] != wanted || right[i] != wanted) {
                ++mixedBlocks;
                break;
            }
        }
    }
    done.store(true);
    host.join();
    EXPECT_EQ(mixedBlocks, 0);
}
