// Renders a whole signal through a started plug-in, block by block, sending
// each MIDI control change with the block that holds its frame.
#pragma once

#include <functional>
#include <vector>

#include "control_change.h"
#include "hosted_plugin.h"

struct RenderJob {
    std::vector<ControlChange> controls;  // frames on the input's time line
    bool compensate = false;              // drop the reported latency from the start
    int64_t tailFrames = 0;               // silence rendered after the input
};

struct RenderResult {
    StereoBuffer audio;          // input length + tail
    double processSeconds = 0;   // time spent inside the plug-in's processing calls
    int64_t framesProcessed = 0;
};

// The plug-in must be resumed. `progress` (may be empty) gets 0..1.
RenderResult renderOffline(HostedPlugin& plugin, const StereoBuffer& input, const RenderJob& job,
                           const std::function<void(double)>& progress = {});
