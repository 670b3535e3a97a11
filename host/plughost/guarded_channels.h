// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// The channel buffers a plug-in gets, in one allocation: each channel's block
// followed by a gap of guard values, and a long guard after the last. A
// plug-in that writes a little past a block (a few to thousands of floats)
// writes into our memory, never the heap's bookkeeping, and the gap shows it.
// Each block starts on a 64-byte boundary of the allocation, so plug-ins that
// assume aligned buffers keep working.
#pragma once

#include <cstddef>
#include <vector>

class GuardedChannels {
public:
    // `channels` blocks of `frames` zeros.
    GuardedChannels(size_t channels, size_t frames);

    float** pointers() { return channelPointers.data(); }
    float* channel(size_t index) { return channelPointers[index]; }
    size_t count() const { return channelPointers.size(); }
    // Whether the start of every gap is as it was (a plug-in's overrun
    // begins right after the block it was given).
    bool intact() const;

    // Guard floats after the last channel (more than any gap).
    static constexpr size_t kTailFloats = 8192;

private:
    size_t frames, stride;
    std::vector<float> storage;
    std::vector<float*> channelPointers;
};
