#include "offline_render.h"

#include <algorithm>
#include <chrono>

RenderResult renderOffline(HostedPlugin& plugin, const StereoBuffer& input, const RenderJob& job,
                           const std::function<void(double)>& progress) {
    const int64_t inputFrames = static_cast<int64_t>(input.frames());
    const int64_t skip = job.compensate ? std::max(0, plugin.latency()) : 0;
    const int64_t outputFrames = inputFrames + std::max<int64_t>(0, job.tailFrames);
    const int64_t total = outputFrames + skip;
    const int64_t block = plugin.blockSize();

    std::vector<ControlChange> controls = job.controls;
    std::stable_sort(controls.begin(), controls.end(),
                     [](const ControlChange& a, const ControlChange& b) { return a.frame < b.frame; });

    RenderResult result;
    result.audio = StereoBuffer(static_cast<size_t>(outputFrames));
    StereoBuffer in(static_cast<size_t>(block)), out(static_cast<size_t>(block));
    size_t nextControl = 0;
    std::vector<ControlChange> due;
    using Clock = std::chrono::steady_clock;
    Clock::duration busy{};

    for (int64_t start = 0; start < total; start += block) {
        const int64_t frames = std::min(block, total - start);
        // Input, then silence for the tail and the latency being dropped.
        std::fill(in.left.begin(), in.left.end(), 0.0f);
        std::fill(in.right.begin(), in.right.end(), 0.0f);
        const int64_t available = std::clamp<int64_t>(inputFrames - start, 0, frames);
        std::copy_n(input.left.begin() + start, available, in.left.begin());
        std::copy_n(input.right.begin() + start, available, in.right.begin());

        due.clear();
        while (nextControl < controls.size() && controls[nextControl].frame < start + frames)
            due.push_back(controls[nextControl++]);

        const Clock::time_point begin = Clock::now();
        plugin.sendControlChanges(due, start);
        plugin.process(in.left.data(), in.right.data(), out.left.data(), out.right.data(),
                       static_cast<int32_t>(frames));
        busy += Clock::now() - begin;

        // Frame f of the rendering lands at f - skip of the result.
        for (int64_t i = 0; i < frames; ++i) {
            const int64_t at = start + i - skip;
            if (at < 0) continue;
            result.audio.left[at] = out.left[i];
            result.audio.right[at] = out.right[i];
        }
        if (progress) progress(static_cast<double>(start + frames) / static_cast<double>(total));
    }
    result.processSeconds = std::chrono::duration<double>(busy).count();
    result.framesProcessed = total;
    return result;
}
