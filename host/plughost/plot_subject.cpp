// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
#include "plot_subject.h"

#include <filesystem>

#include "host_error.h"
#include "offline_render.h"
#include "parameter_setting.h"
#include "plugin_locator.h"

namespace {

// Opens one suite plug-in for measurement, sets its parameters by name and renders test signals
// through it offline. Names are turned into parameter indexes on each call, and the same
// HostedPlugin serves the settings and the renders, so parameters are set before run or
// impulseResponse is called.
constexpr int32_t kBlock = 512;
constexpr size_t kImpulseFrames = 16384;

std::string checkedPath(const std::string& product) {
    const std::string path = suitePluginPath(product);
    std::error_code error;
    // With the error_code form, a path that cannot be examined counts as missing instead of
    // raising a filesystem exception.
    if (!std::filesystem::exists(path, error)) throw HostError(product + " is not built (expected " + path + ")");
    return path;
}

}  // namespace

PlotSubject::PlotSubject(const std::string& product) : host(checkedPath(product), kSampleRate, kBlock) {}

int PlotSubject::index(const std::string& name) {
    return resolveParameter(host.instance(), host.parameterCount(), name);
}

void PlotSubject::set(const std::string& name, float value) { host.instance().setParameter(index(name), value); }

void PlotSubject::show(const std::string& name, double target) {
    valueForDisplay(host.instance(), index(name), target);
}

std::vector<DisplayChoice> PlotSubject::choices(const std::string& name) {
    return displayChoices(host.instance(), index(name));
}

StereoBuffer PlotSubject::run(const StereoBuffer& input) {
    // The plug-in is reused between measurements, so without this restart the tail of one render
    // could leak into the next.
    host.suspend();
    host.resume();
    return renderOffline(host, input, RenderJob{}).audio;
}

std::vector<float> PlotSubject::impulseResponse() {
    StereoBuffer impulse(kImpulseFrames);
    // The impulse sits in frame 0 of 16384, which is about 372 ms of input at 44100 Hz.
    impulse.left[0] = impulse.right[0] = 1.0f;
    return run(impulse).left;
}

std::string figurePath(const std::string& outDir, const std::string& name) {
    return (std::filesystem::path(outDir) / name).string();
}
