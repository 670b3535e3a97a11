// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// Two scratch channels for the accumulating process() to render into. Built
// when the instance is made and when the host announces a block size, never
// in the audio thread; longer host blocks are served in chunks of the
// capacity.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class ScratchChannels {
public:
    static constexpr int32_t kMinFrames = 1024;
    static constexpr int32_t kMaxFrames = 65536;

    // Room for `frames`, limited to kMinFrames..kMaxFrames (throws
    // std::bad_alloc where the memory cannot be had).
    explicit ScratchChannels(int32_t frames);

    int32_t capacity() const { return frames; }
    float* channel(int index) { return memory.data() + static_cast<size_t>(index) * static_cast<size_t>(frames); }

private:
    int32_t frames;
    std::vector<float> memory;
};
