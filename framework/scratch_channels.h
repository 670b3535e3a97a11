// Two scratch channels for the accumulating process(): sized when the
// instance is built and when the host announces a block size, never in the
// audio thread. Larger host blocks are served in chunks of the capacity.
#pragma once

#include <cstdint>
#include <vector>

class ScratchChannels {
public:
    static constexpr int32_t kMinFrames = 1024;
    static constexpr int32_t kMaxFrames = 65536;

    ScratchChannels() { resize(kMinFrames); }

    // Keeps the old channels when the memory cannot be had.
    void resize(int32_t frames) noexcept;
    int32_t capacity() const { return static_cast<int32_t>(left.size()); }
    float* channel(int index) { return index == 0 ? left.data() : right.data(); }

private:
    std::vector<float> left;
    std::vector<float> right;
};
