// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// Renders a signal through a started plug-in block by block, sending each
// MIDI control change with the block that holds its frame. The streaming form
// reads and writes one block at a time, so memory does not grow with the
// length; the in-memory form serves callers that hold the whole signal.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "control_change_option.h"
#include "hosted_plugin.h"
#include "plugin_chain.h"

struct RenderJob {
    std::vector<ControlChangeOption> controls;  // frames on the input's time line
    double sampleRate = 0;                      // for messages; 0: unknown
    bool compensate = false;                    // drop the reported latency from the start
    int64_t tailFrames = 0;                     // silence rendered after the input
};

struct RenderResult {
    StereoBuffer audio;         // the in-memory form only: input length + tail
    double processSeconds = 0;  // time spent inside the plug-in's processing calls
    int64_t framesProcessed = 0;
    int64_t framesWritten = 0;  // input length + tail
    size_t unsentControls = 0;  // control changes at or past the end
};

// Fills up to `frames` frames and returns how many; 0 at the end.
using BlockReader = std::function<int64_t(float* left, float* right, int64_t frames)>;
using BlockWriter = std::function<void(const float* left, const float* right, int64_t frames)>;
// Gets the frames processed so far.
using RenderProgress = std::function<void(int64_t framesProcessed)>;

// Throws HostError (usage) when --compensate would drop more frames than the
// rendering has (`frames`: the input and the tail): the whole output would
// be latency. Called before rendering when the input's length is known, and
// by renderStream when a stream ends.
void refuseLatencyPastTheEnd(int64_t latency, int64_t frames, double sampleRate);

// The plug-ins must be resumed. A chain's latency is the sum of its links'.
RenderResult renderStream(PluginChain& chain, const BlockReader& read, const BlockWriter& write, const RenderJob& job,
                          const RenderProgress& progress = {});
RenderResult renderStream(HostedPlugin& plugin, const BlockReader& read, const BlockWriter& write, const RenderJob& job,
                          const RenderProgress& progress = {});

// The whole of `input`; `progress` (may be empty) gets 0..1.
RenderResult renderOffline(HostedPlugin& plugin, const StereoBuffer& input, const RenderJob& job,
                           const std::function<void(double)>& progress = {});
