// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
#include <stdexcept>
#include <vector>

#include "bench_edition.h"
#include "bench_plugin.h"
#include "bench_signal.h"
#include "vst3_host.h"

namespace {

// The bundle through our VST3 test host, started at kBenchRate, its process
// called directly on the calling thread with the host's parameter changes
// (none, or a point for every row at offset 0 once automated, or the one
// change of runWithChange).
class Vst3Edition : public BenchEdition {
public:
    explicit Vst3Edition(const std::string& product)
        : module(std::string(SUITE_VST3_DIR) + "/" + product + ".vst3"), changeRow(benchChangeOf(product).row) {
        if (!module.loaded()) throw std::runtime_error(module.error());
        fx = std::make_unique<Vst3Plugin>(module, kBenchRate, kBenchMaxFrames);
        if (!fx->ok()) throw std::runtime_error(product + ": " + fx->failure());
        // The rows are the parameters with ids below the VST 2.x count.
        rows = startBenchPlugin(product).instance->effect()->numParams;
    }
    ~Vst3Edition() override { fx.reset(); }

    bool setEveryRow(float value) override {
        // The host's side built once, its values changed in place.
        if (!automated) {
            std::vector<QueuePoint> points;
            for (int32_t i = 0; i < rows; ++i) points.push_back({static_cast<uint32_t>(i), 0, 0.0});
            changes = std::make_unique<HostParameterChanges>(points);
            automated = true;
        }
        changes->setAllValues(value);
        return true;
    }

    void run(const float* inL, const float* inR, float* outL, float* outR, int32_t frames) override {
        fx->process(inL, inR, outL, outR, frames, *changes);
    }

    bool runWithChange(const float* inL, const float* inR, float* outL, float* outR, int32_t frames,
                       int32_t at) override {
        if (at < 0) {
            fx->process(inL, inR, outL, outR, frames, none);
            return true;
        }
        // The host's queue made again only where the offset moved.
        if (at != changeAt) {
            change = std::make_unique<HostParameterChanges>(
                std::vector<QueuePoint>{{static_cast<uint32_t>(changeRow), at, kBenchChangeValue}});
            changeAt = at;
        }
        fx->process(inL, inR, outL, outR, frames, *change);
        return true;
    }
    // The processor's process, as its interface table names it.
    const char* entryPattern() const override { return "Vst3Effect::processOfFace*"; }

private:
    Vst3Module module;
    std::unique_ptr<Vst3Plugin> fx;
    std::unique_ptr<HostParameterChanges> changes = std::make_unique<HostParameterChanges>();
    int32_t rows = 0;
    bool automated = false;
    const int32_t changeRow;
    HostParameterChanges none;
    std::unique_ptr<HostParameterChanges> change;
    int32_t changeAt = -1;
};

}  // namespace

std::unique_ptr<BenchEdition> openVst3Edition(const std::string& product) {
    return std::make_unique<Vst3Edition>(product);
}
