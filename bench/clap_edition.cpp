// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
#include <stdexcept>
#include <vector>

#include "bench_edition.h"
#include "bench_signal.h"
#include "clap_test_host.h"

namespace {

// The .clap through our CLAP host, active at kBenchRate, its process called
// directly on the calling thread with the host's event lists (empty, or a
// value for every row at frame 0 once automated, or the one change of
// runWithChange).
class ClapEdition : public BenchEdition {
public:
    explicit ClapEdition(const std::string& product) : host(false), changeRow(benchChangeOf(product).row) {
        std::string error;
        library = ClapLibrary::open(std::string(SUITE_CLAP_DIR) + "/" + product + ".clap", error);
        if (!library) throw std::runtime_error(error);
        fx = std::make_unique<ClapInstance>(host, *library);
        if (!fx->initialised() || !fx->activate(kBenchRate, 1, kBenchMaxFrames))
            throw std::runtime_error(product + ": no active CLAP plug-in");
        rows = fx->paramCount() - 1;  // the rows, not the bypass
    }
    ~ClapEdition() override { fx.reset(); }

    bool setEveryRow(float value) override {
        // The host's side built once, its values changed in place.
        if (!automated) {
            std::vector<HostEvent> events;
            for (uint32_t i = 0; i < rows; ++i) events.push_back(HostEvent::parameter(0, i, 0.0));
            lists.set(events);
            automated = true;
        }
        for (uint32_t i = 0; i < rows; ++i) lists.setValue(i, value);
        return true;
    }

    void run(const float* inL, const float* inR, float* outL, float* outR, int32_t frames) override {
        process(inL, inR, outL, outR, frames, lists);
    }

    bool runWithChange(const float* inL, const float* inR, float* outL, float* outR, int32_t frames,
                       int32_t at) override {
        if (at < 0) {
            process(inL, inR, outL, outR, frames, none);
            return true;
        }
        // The host's list made again only where the frame moved.
        if (at != changeAt) {
            change.set(
                {HostEvent::parameter(static_cast<uint32_t>(at), static_cast<clap_id>(changeRow), kBenchChangeValue)});
            changeAt = at;
        }
        process(inL, inR, outL, outR, frames, change);
        return true;
    }
    // The plug-in's process function (the only one taking these two).
    const char* entryPattern() const override { return "*(clap_plugin const*, clap_process const*)*"; }

private:
    void process(const float* inL, const float* inR, float* outL, float* outR, int32_t frames,
                 const EventLists& events) {
        const ProcessCall call(inL, inR, outL, outR, static_cast<uint32_t>(frames), events);
        const clap_plugin_t* plugin = fx->get();
        plugin->process(plugin, &call.process);
    }

    ClapHost host;
    std::unique_ptr<ClapLibrary> library;
    std::unique_ptr<ClapInstance> fx;
    EventLists lists;
    uint32_t rows = 0;
    bool automated = false;
    const int32_t changeRow;
    EventLists none;
    EventLists change;
    int32_t changeAt = -1;
};

}  // namespace

std::unique_ptr<BenchEdition> openClapEdition(const std::string& product) {
    return std::make_unique<ClapEdition>(product);
}
