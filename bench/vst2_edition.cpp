// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
#include "bench_edition.h"
#include "bench_plugin.h"

namespace {

class Vst2Edition : public BenchEdition {
public:
    explicit Vst2Edition(const std::string& product) : plugin(startBenchPlugin(product)) {}
    bool setEveryRow(float value) override {
        for (int32_t i = 0; i < plugin.instance->effect()->numParams; ++i) plugin.instance->setParameter(i, value);
        return true;
    }
    void run(const float* inL, const float* inR, float* outL, float* outR, int32_t frames) override {
        plugin.instance->processReplacing(inL, inR, outL, outR, frames);
    }
    const char* entryPattern() const override { return "*processReplacingEntry*"; }

private:
    BenchPlugin plugin;
};

}  // namespace

std::unique_ptr<BenchEdition> openVst2Edition(const std::string& product) {
    return std::make_unique<Vst2Edition>(product);
}
