// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// One edition of one of our plug-ins, started at its first factory program
// (an LV2 edition: its ports at their defaults) at kBenchRate, rendering
// stereo runs of any length: what the benchmarks that compare editions
// drive. Each format's edition is opened by its own function below.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

class BenchEdition {
public:
    virtual ~BenchEdition() = default;
    // One processing call of `frames` frames (1 to kBenchMaxFrames).
    virtual void run(const float* inL, const float* inR, float* outL, float* outR, int32_t frames) = 0;
    // Every row's stored value for the next run, set the way the format's
    // hosts automate (VST 2.x: setParameter before the call; CLAP: an event
    // at frame 0; VST3: a queue point at offset 0). False where the edition
    // has no such way (LV2's ports carry units, not stored values).
    virtual bool setEveryRow(float value) {
        (void)value;
        return false;
    }
    // One processing call of `frames` frames as a host that carries changes
    // at their frames makes it: the change row's value moves at frame `at`
    // (0 to frames - 1; none where `at` is -1) by the format's event (CLAP: a
    // CLAP_EVENT_PARAM_VALUE at time `at`; VST3: a queue with one point at
    // offset `at`; LV2: a MIDI control change at frame `at`, the MIDI port
    // given an empty sequence where there is none), to kBenchChangeValue
    // (LV2: controller value kBenchChangeController). False, with nothing
    // run, where the format's events carry no frame (VST 2.x) or the
    // plug-in has no such event (LV2 without a MIDI controller).
    virtual bool runWithChange(const float* inL, const float* inR, float* outL, float* outR, int32_t frames,
                               int32_t at) {
        (void)inL, (void)inR, (void)outL, (void)outR, (void)frames, (void)at;
        return false;
    }
    // The plug-in's own function that a processing call enters, as a
    // callgrind --toggle-collect pattern: what it costs is the plug-in's,
    // not the host's.
    virtual const char* entryPattern() const = 0;
};

constexpr int32_t kBenchMaxFrames = 8192;

// The row runWithChange moves and the controller that moves it (-1: none):
// the first row a MIDI controller moves, where the plug-in has one (so every
// edition moves the same row), else row 0.
struct BenchChange {
    int32_t row = 0;
    int controller = -1;
};
BenchChange benchChangeOf(const std::string& product);
constexpr double kBenchChangeValue = 0.5;
constexpr uint8_t kBenchChangeController = 64;

// The VST 2.x library from SUITE_PLUGIN_DIR through its descriptor
// (processReplacing); throws std::runtime_error where it does not load.
std::unique_ptr<BenchEdition> openVst2Edition(const std::string& product);
#if defined(SUITE_LV2_DIR)
// The LV2 bundle from SUITE_LV2_DIR through liblilv.
std::unique_ptr<BenchEdition> openLv2Edition(const std::string& product);
#endif
#if defined(SUITE_CLAP_DIR)
// The .clap from SUITE_CLAP_DIR through our CLAP host (tests/clap).
std::unique_ptr<BenchEdition> openClapEdition(const std::string& product);
#endif
#if defined(SUITE_VST3_DIR)
// The VST3 bundle from SUITE_VST3_DIR through our VST3 test host (tests/vst3).
std::unique_ptr<BenchEdition> openVst3Edition(const std::string& product);
#endif
