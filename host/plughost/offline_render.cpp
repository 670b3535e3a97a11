// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
#include "offline_render.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>

#include "host_error.h"

void refuseLatencyPastTheEnd(int64_t latency, int64_t frames, double sampleRate) {
    if (latency <= frames) return;
    std::string tail;
    if (sampleRate > 0) {
        char seconds[32];
        std::snprintf(seconds, sizeof seconds, "%.3f", std::ceil(1000.0 * (latency - frames) / sampleRate) / 1000.0);
        tail = " (at least " + std::string(seconds) + " s more)";
    }
    throw HostError("--compensate: the reported latency (" + std::to_string(latency) +
                    " frames) is longer than the rendering (" + std::to_string(frames) +
                    " frames of input and tail), which would hold nothing but it; lengthen --tail" + tail +
                    " or leave --compensate out");
}

RenderResult renderStream(HostedPlugin& plugin, const BlockReader& read, const BlockWriter& write, const RenderJob& job,
                          const RenderProgress& progress) {
    PluginChain chain({&plugin});
    return renderStream(chain, read, write, job, progress);
}

RenderResult renderStream(PluginChain& plugin, const BlockReader& read, const BlockWriter& write, const RenderJob& job,
                          const RenderProgress& progress) {
    const int64_t skip = job.compensate ? plugin.latency() : 0;
    const int64_t tail = std::max<int64_t>(0, job.tailFrames);
    const int64_t block = plugin.blockSize();

    std::vector<ControlChangeOption> controls = job.controls;
    std::stable_sort(controls.begin(), controls.end(),
                     [](const ControlChangeOption& a, const ControlChangeOption& b) { return a.frame < b.frame; });

    RenderResult result;
    StereoBuffer in(static_cast<size_t>(block)), out(static_cast<size_t>(block));
    size_t nextControl = 0;
    std::vector<ControlChangeOption> due;
    using Clock = std::chrono::steady_clock;
    Clock::duration busy{};
    bool inputEnded = false;
    int64_t inputFrames = 0;

    for (int64_t start = 0;; start += block) {
        // Input while it lasts, then silence for the tail and the latency being dropped.
        int64_t filled = 0;
        while (!inputEnded && filled < block) {
            const int64_t got = read(in.left.data() + filled, in.right.data() + filled, block - filled);
            if (got <= 0) inputEnded = true;
            filled += std::max<int64_t>(0, got);
        }
        inputFrames += filled;
        if (inputEnded && skip > 0) refuseLatencyPastTheEnd(skip, inputFrames + tail, job.sampleRate);
        std::fill(in.left.begin() + filled, in.left.end(), 0.0f);
        std::fill(in.right.begin() + filled, in.right.end(), 0.0f);
        const int64_t frames = inputEnded ? std::min(block, inputFrames + tail + skip - start) : block;
        if (frames <= 0) break;

        due.clear();
        while (nextControl < controls.size() && controls[nextControl].frame < start + frames)
            due.push_back(controls[nextControl++]);

        const Clock::time_point begin = Clock::now();
        plugin.sendControlChanges(due, start);
        plugin.process(in.left.data(), in.right.data(), out.left.data(), out.right.data(),
                       static_cast<int32_t>(frames));
        busy += Clock::now() - begin;

        // Frame f of the rendering lands at f - skip of the result.
        const int64_t dropped = std::clamp<int64_t>(skip - start, 0, frames);
        if (frames > dropped) write(out.left.data() + dropped, out.right.data() + dropped, frames - dropped);
        result.framesWritten += frames - dropped;
        result.framesProcessed = start + frames;
        if (progress) progress(result.framesProcessed);
    }
    result.processSeconds = std::chrono::duration<double>(busy).count();
    result.unsentControls = controls.size() - nextControl;
    return result;
}

RenderResult renderOffline(HostedPlugin& plugin, const StereoBuffer& input, const RenderJob& job,
                           const std::function<void(double)>& progress) {
    const int64_t inputFrames = static_cast<int64_t>(input.frames());
    const int64_t total =
        inputFrames + std::max<int64_t>(0, job.tailFrames) + (job.compensate ? std::max(0, plugin.latency()) : 0);
    StereoBuffer audio;
    int64_t readAt = 0;
    const auto read = [&](float* left, float* right, int64_t frames) {
        const int64_t count = std::min(frames, inputFrames - readAt);
        std::copy_n(input.left.begin() + readAt, count, left);
        std::copy_n(input.right.begin() + readAt, count, right);
        readAt += count;
        return count;
    };
    const auto write = [&](const float* left, const float* right, int64_t frames) {
        audio.left.insert(audio.left.end(), left, left + frames);
        audio.right.insert(audio.right.end(), right, right + frames);
    };
    const auto report = [&](int64_t done) {
        if (progress) progress(total > 0 ? static_cast<double>(done) / static_cast<double>(total) : 1.0);
    };
    RenderResult result = renderStream(plugin, read, write, job, report);
    result.audio = std::move(audio);
    return result;
}
