// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
#include <stdexcept>

#include "bench_edition.h"
#include "bench_signal.h"
#include "vst3_host.h"

namespace {

// The bundle through our VST3 test host, started at kBenchRate, its process
// called directly on the calling thread with empty parameter changes, as a
// host calls it for a block without automation.
class Vst3Edition : public BenchEdition {
public:
    explicit Vst3Edition(const std::string& product) : module(std::string(SUITE_VST3_DIR) + "/" + product + ".vst3") {
        if (!module.loaded()) throw std::runtime_error(module.error());
        fx = std::make_unique<Vst3Plugin>(module, kBenchRate, kBenchMaxFrames);
        if (!fx->ok()) throw std::runtime_error(product + ": " + fx->failure());
    }
    ~Vst3Edition() override { fx.reset(); }

    void run(const float* inL, const float* inR, float* outL, float* outR, int32_t frames) override {
        fx->process(inL, inR, outL, outR, frames, changes);
    }
    // The processor's process, as its interface table names it.
    const char* entryPattern() const override { return "Vst3Faces::process*"; }

private:
    Vst3Module module;
    std::unique_ptr<Vst3Plugin> fx;
    HostParameterChanges changes;
};

}  // namespace

std::unique_ptr<BenchEdition> openVst3Edition(const std::string& product) {
    return std::make_unique<Vst3Edition>(product);
}
