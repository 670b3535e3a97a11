// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
#include "guarded_channels.h"

#include <cstdint>
#include <cstring>

namespace {

constexpr size_t kCheckedFloats = 16;         // checked after every block: next to nothing beside its copies
constexpr size_t kAlignFloats = 16;           // 64 bytes
constexpr uint32_t kGuardBits = 0x7fc0f00du;  // a NaN no plug-in computes

float guardValue() {
    float value;
    std::memcpy(&value, &kGuardBits, sizeof value);
    return value;
}

}  // namespace

GuardedChannels::GuardedChannels(size_t channels, size_t blockFrames)
    : frames(blockFrames),
      stride((blockFrames + kCheckedFloats + kAlignFloats - 1) / kAlignFloats * kAlignFloats),
      storage(channels * stride + kAlignFloats + kTailFloats, guardValue()) {
    // The first block on a 64-byte boundary; the stride keeps the others there.
    const uintptr_t address = reinterpret_cast<uintptr_t>(storage.data());
    const size_t skip = (kAlignFloats * sizeof(float) - address % (kAlignFloats * sizeof(float))) %
                        (kAlignFloats * sizeof(float)) / sizeof(float);
    for (size_t c = 0; c < channels; ++c) {
        float* block = storage.data() + skip + c * stride;
        std::fill(block, block + frames, 0.0f);
        channelPointers.push_back(block);
    }
}

bool GuardedChannels::intact() const {
    static const std::vector<float> untouched(kCheckedFloats, guardValue());
    // Compared bit for bit: the guard is a NaN, which compares unequal as a float.
    for (const float* block : channelPointers)
        if (std::memcmp(block + frames, untouched.data(), sizeof(float) * kCheckedFloats) != 0) return false;
    return true;
}
