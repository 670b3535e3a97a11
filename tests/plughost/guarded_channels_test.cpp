// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// The channel buffers plughost hands a plug-in: zeros, 64-byte aligned, each
// block separate from the next, and any write past a block's end seen, while
// a whole block may be written freely.
#include <gtest/gtest.h>

#include <cstdint>

#include "guarded_channels.h"

namespace {

TEST(PlughostGuardedChannels, BlocksAreAlignedZeroedAndApart) {
    for (const size_t frames : {size_t(1), size_t(7), size_t(512), size_t(4099)}) {
        GuardedChannels channels(5, frames);
        ASSERT_EQ(channels.count(), 5u);
        for (size_t c = 0; c < channels.count(); ++c) {
            EXPECT_EQ(reinterpret_cast<uintptr_t>(channels.channel(c)) % 64, 0u) << frames << " frames, " << c;
            EXPECT_EQ(channels.pointers()[c], channels.channel(c));
            for (size_t i = 0; i < frames; ++i) ASSERT_EQ(channels.channel(c)[i], 0.0f) << c << ", " << i;
            if (c > 0) {
                EXPECT_GE(channels.channel(c) - channels.channel(c - 1), static_cast<ptrdiff_t>(frames + 16));
            }
        }
        // Every block written whole, with values a plug-in may give (NaN too).
        for (size_t c = 0; c < channels.count(); ++c)
            for (size_t i = 0; i < frames; ++i) channels.channel(c)[i] = i % 2 ? __builtin_nanf("") : -1.0f;
        EXPECT_TRUE(channels.intact()) << frames;
    }
}

TEST(PlughostGuardedChannels, AnyWritePastABlockIsSeen) {
    const size_t frames = 64;
    for (size_t c = 0; c < 3; ++c)
        for (const size_t past : {size_t(0), size_t(5), size_t(15)}) {
            GuardedChannels channels(3, frames);
            channels.channel(c)[frames + past] = 0.0f;
            EXPECT_FALSE(channels.intact()) << "channel " << c << ", " << past << " past";
        }
    // The last channel's overrun stays in the tail, however long.
    GuardedChannels channels(2, frames);
    for (size_t i = 0; i < GuardedChannels::kTailFloats; ++i) channels.channel(1)[frames + i] = 1.0f;
    EXPECT_FALSE(channels.intact());
}

}  // namespace
