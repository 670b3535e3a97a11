// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
#include <stdexcept>

#include "bench_edition.h"
#include "bench_signal.h"
#include "clap_test_host.h"

namespace {

// The .clap through our CLAP host, active at kBenchRate, its process called
// directly on the calling thread with empty event lists, as a host calls it
// for a block without automation.
class ClapEdition : public BenchEdition {
public:
    explicit ClapEdition(const std::string& product) : host(false) {
        std::string error;
        library = ClapLibrary::open(std::string(SUITE_CLAP_DIR) + "/" + product + ".clap", error);
        if (!library) throw std::runtime_error(error);
        fx = std::make_unique<ClapInstance>(host, *library);
        if (!fx->initialised() || !fx->activate(kBenchRate, 1, kBenchMaxFrames))
            throw std::runtime_error(product + ": no active CLAP plug-in");
    }
    ~ClapEdition() override { fx.reset(); }

    void run(const float* inL, const float* inR, float* outL, float* outR, int32_t frames) override {
        const ProcessCall call(inL, inR, outL, outR, static_cast<uint32_t>(frames), lists);
        const clap_plugin_t* plugin = fx->get();
        plugin->process(plugin, &call.process);
    }
    // The plug-in's process function (the only one taking these two).
    const char* entryPattern() const override { return "*(clap_plugin const*, clap_process const*)*"; }

private:
    ClapHost host;
    std::unique_ptr<ClapLibrary> library;
    std::unique_ptr<ClapInstance> fx;
    EventLists lists;
};

}  // namespace

std::unique_ptr<BenchEdition> openClapEdition(const std::string& product) {
    return std::make_unique<ClapEdition>(product);
}
