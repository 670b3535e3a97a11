// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
#include "vst3_fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <sstream>

#include "plugin_under_test.h"
#include "signals.h"
#include "suite_bodies.h"

namespace {

std::vector<std::string> splitList(const std::string& list) {
    std::vector<std::string> items;
    std::stringstream stream(list);
    std::string item;
    while (std::getline(stream, item, ',')) {
        if (!item.empty()) items.push_back(item);
    }
    return items;
}

}  // namespace

std::vector<std::string> vst3Products() { return splitList(SUITE_VST3_PLUGINS); }

std::vector<DeclaredController> declaredControllers(const std::string& product) {
    std::vector<DeclaredController> found;
    for (const SuiteBody& entry : suiteBodies()) {
        if (product != entry.product) continue;
        const auto body = entry.make();
        for (int32_t i = 0; i < body->parameterCount; ++i) {
            const MidiControl& midi = body->row(i).midi;
            if (midi.valueOf != nullptr) found.push_back({midi.controller, i});
        }
    }
    return found;
}

StereoBuffer testSignal(int32_t frames) { return sweepOverNoise(static_cast<size_t>(frames)); }

std::vector<Setting> settingsFor(const std::string& product) {
    auto vst = openPlugin(product);
    std::vector<Setting> settings;
    if (!vst) return settings;
    const AEffect* fx = vst->effect();
    const auto count = static_cast<size_t>(fx->numParams);
    for (int32_t p = 0; p < fx->numPrograms; ++p) {
        vst->setProgram(p);
        Setting setting{"program " + std::to_string(p), {}};
        for (int32_t i = 0; i < fx->numParams; ++i) setting.values.push_back(vst->getParameter(i));
        settings.push_back(setting);
    }
    settings.push_back({"all 0", std::vector<float>(count, 0.0f)});
    settings.push_back({"all 1", std::vector<float>(count, 1.0f)});
    std::mt19937 random(2026);
    std::uniform_real_distribution<float> share(0.0f, 1.0f);
    for (int s = 0; s < 3; ++s) {
        Setting setting{"random " + std::to_string(s), {}};
        for (size_t i = 0; i < count; ++i) setting.values.push_back(share(random));
        settings.push_back(setting);
    }
    return settings;
}

StereoBuffer renderVst2(const std::string& product, float rate, int32_t block, const std::vector<float>& values,
                        const StereoBuffer& input, const std::vector<Vst2Change>& changes) {
    auto fx = startPlugin(product, rate, block);
    StereoBuffer output(input.frames());
    if (!fx) return output;
    for (size_t i = 0; i < values.size(); ++i) fx->setParameter(static_cast<int32_t>(i), values[i]);
    const auto frames = static_cast<int32_t>(input.frames());
    for (int32_t done = 0; done < frames; done += block) {
        const int32_t end = std::min(done + block, frames);
        int32_t at = done;
        for (;;) {
            // The changes due here, then the frames up to the next one in this block.
            int32_t next = end;
            for (const Vst2Change& c : changes) {
                if (c.at == at) fx->setParameter(c.parameter, c.value);
                if (c.at > at && c.at < next) next = c.at;
            }
            const auto i = static_cast<size_t>(at);
            fx->processReplacing(&input.left[i], &input.right[i], &output.left[i], &output.right[i], next - at);
            if (next == end) break;
            at = next;
        }
    }
    return output;
}

StereoBuffer renderVst3(const std::string& product, float rate, int32_t block, bool inPlace,
                        const std::vector<float>& values, const StereoBuffer& input,
                        const std::vector<QueuePoint>& points) {
    Vst3Plugin fx(vst3Module(product), rate, block);
    EXPECT_TRUE(fx.ok()) << fx.failure();
    StereoBuffer output = inPlace ? input : StereoBuffer(input.frames());
    if (!fx.ok()) return output;
    const auto frames = static_cast<int32_t>(input.frames());
    for (int32_t done = 0; done < frames; done += block) {
        const int32_t n = std::min(block, frames - done);
        std::vector<QueuePoint> due;
        if (done == 0) {
            for (size_t i = 0; i < values.size(); ++i) due.push_back({static_cast<uint32_t>(i), 0, values[i]});
        }
        for (const QueuePoint& p : points) {
            if (p.offset >= done && p.offset < done + n) due.push_back({p.id, p.offset - done, p.value});
        }
        const auto i = static_cast<size_t>(done);
        const float* inL = inPlace ? &output.left[i] : &input.left[i];
        const float* inR = inPlace ? &output.right[i] : &input.right[i];
        EXPECT_EQ(fx.process(inL, inR, &output.left[i], &output.right[i], n, due), V3_OK);
    }
    return output;
}

uint32_t parameterWithFlag(const std::string& product, int32_t flag) {
    Vst3Plugin fx(vst3Module(product), 44100.0);
    if (!fx.ok()) {
        ADD_FAILURE() << fx.failure();
        return 0;
    }
    v3_edit_controller** controller = fx.controller();
    auto* c = v3_cpp_obj(controller);
    for (int32_t i = 0; i < c->get_parameter_count(controller); ++i) {
        v3_param_info info{};
        if (c->get_parameter_info(controller, i, &info) == V3_OK && (info.flags & flag) != 0) return info.param_id;
    }
    ADD_FAILURE() << product << " has no parameter with flag " << flag;
    return 0;
}
