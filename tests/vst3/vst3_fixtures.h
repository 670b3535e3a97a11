// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// What the VST3 tests share: the plug-ins with a VST3 edition, the test
// signal, the settings they are rendered with, and renders of the same
// setting through the VST 2.x edition (the reference) and the VST3 one.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "plugin_instance.h"
#include "vst3_host.h"

// The products with a VST3 bundle in this build, in the build's order.
std::vector<std::string> vst3Products();

// Every controller a product's rows follow, read from its body.
struct DeclaredController {
    int controller;
    int32_t parameter;
};
std::vector<DeclaredController> declaredControllers(const std::string& product);

constexpr int32_t kSignalFrames = 1500;
// A sweep of sines over noise, loud enough to make the compressor work.
StereoBuffer testSignal(int32_t frames = kSignalFrames);

struct Setting {
    std::string name;
    std::vector<float> values;  // stored values, one per parameter
};
// Every factory program (read from the VST 2.x edition), all 0, all 1 and
// three seeded random settings.
std::vector<Setting> settingsFor(const std::string& product);

// A parameter change of the VST 2.x edition: before frame `at` is rendered.
struct Vst2Change {
    int32_t at;
    int32_t parameter;
    float value;
};

// The VST 2.x edition's render: the setting before the first block, blocks
// of `block` frames, each also split at the frames the changes name.
StereoBuffer renderVst2(const std::string& product, float rate, int32_t block, const std::vector<float>& values,
                        const StereoBuffer& input, const std::vector<Vst2Change>& changes = {});

// The VST3 edition's render: the setting as points at offset 0 of the first
// block, `points` (offsets counted from the start of the signal) in the
// blocks they fall in.
StereoBuffer renderVst3(const std::string& product, float rate, int32_t block, bool inPlace,
                        const std::vector<float>& values, const StereoBuffer& input,
                        const std::vector<QueuePoint>& points = {});

// The ID of the product's parameter with `flag` (V3_PARAM_IS_BYPASS, ...)
// in its parameter info, as a host finds it; fails the test where none has.
uint32_t parameterWithFlag(const std::string& product, int32_t flag);
