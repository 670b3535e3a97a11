#include "scratch_channels.h"

#include <algorithm>
#include <new>

void ScratchChannels::resize(int32_t frames) noexcept {
    const int32_t wanted = std::clamp(frames, kMinFrames, kMaxFrames);
    if (wanted == capacity()) return;
    try {
        std::vector<float> newLeft(static_cast<size_t>(wanted));
        std::vector<float> newRight(static_cast<size_t>(wanted));
        left.swap(newLeft);
        right.swap(newRight);
    } catch (const std::bad_alloc&) {
        // keep serving in chunks of the old capacity
    }
}
