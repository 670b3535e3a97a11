// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
#include "clap_test_support.h"

#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <random>

#include <gtest/gtest.h>

#include "plugin_under_test.h"
#include "signals.h"

std::string clapPath(const std::string& product) { return std::string(SUITE_CLAP_DIR) + "/" + product + ".clap"; }

const ClapLibrary& clapLibrary(const std::string& product) {
    static std::mutex mutex;
    static std::map<std::string, std::unique_ptr<ClapLibrary>> loaded;
    std::lock_guard<std::mutex> lock(mutex);
    auto& slot = loaded[product];
    if (!slot) {
        std::string error;
        slot = ClapLibrary::open(clapPath(product), error);
        if (!slot) {
            ADD_FAILURE() << "cannot load " << product << ".clap: " << error;
            std::abort();
        }
    }
    return *slot;
}

std::vector<std::string> clapProducts() {
    std::vector<std::string> products;
    const std::string list = SUITE_CLAP_PLUGINS;
    for (size_t start = 0; start < list.size();) {
        size_t comma = list.find(',', start);
        if (comma == std::string::npos) comma = list.size();
        products.push_back(list.substr(start, comma - start));
        start = comma + 1;
    }
    return products;
}

Stereo testSignal(size_t frames, uint32_t seed) {
    Stereo s{noise(frames, seed, 0.5f), noise(frames, seed + 1, 0.5f)};
    for (size_t i = 37; i < frames; i += 301) {
        s.left[i] = 1.0f;
        s.right[i] = -1.0f;
    }
    return s;
}

std::vector<Settings> settingsToCompare(const std::string& product) {
    auto plugin = startPlugin(product);
    const int32_t rows = plugin->effect()->numParams;
    std::vector<Settings> all;
    for (int32_t p = 0; p < plugin->effect()->numPrograms; ++p) {
        plugin->setProgram(p);
        Settings values;
        for (int32_t i = 0; i < rows; ++i) values.push_back(plugin->getParameter(i));
        all.push_back(values);
    }
    all.emplace_back(rows, 0.0f);
    all.emplace_back(rows, 1.0f);
    std::mt19937 random(20260104u);
    std::uniform_real_distribution<float> share(0.0f, 1.0f);
    for (int n = 0; n < 3; ++n) {
        Settings values;
        for (int32_t i = 0; i < rows; ++i) values.push_back(share(random));
        all.push_back(values);
    }
    return all;
}

Stereo vst2Render(const std::string& product, const Settings& values, float rate, uint32_t block, bool inPlace,
                  const Stereo& input) {
    auto plugin = startPlugin(product, rate, static_cast<int32_t>(block));
    for (size_t i = 0; i < values.size(); ++i) plugin->setParameter(static_cast<int32_t>(i), values[i]);
    Stereo out = inPlace ? input : Stereo{std::vector<float>(input.left.size()), std::vector<float>(input.left.size())};
    for (size_t done = 0; done < input.left.size(); done += block) {
        const auto n = static_cast<int32_t>(std::min<size_t>(block, input.left.size() - done));
        const float* l = inPlace ? out.left.data() + done : input.left.data() + done;
        const float* r = inPlace ? out.right.data() + done : input.right.data() + done;
        plugin->processReplacing(l, r, out.left.data() + done, out.right.data() + done, n);
    }
    return out;
}

std::vector<HostEvent> valueEvents(const Settings& values, uint32_t time) {
    std::vector<HostEvent> events;
    for (size_t i = 0; i < values.size(); ++i)
        events.push_back(HostEvent::parameter(time, static_cast<clap_id>(i), values[i]));
    return events;
}

Stereo clapRender(ClapHost& host, const std::string& product, const Settings& values, double rate, uint32_t block,
                  bool inPlace, const Stereo& input) {
    ClapInstance plugin(host, clapLibrary(product));
    Stereo out;
    if (!plugin.initialised() || !plugin.activate(rate, 1, block)) {
        ADD_FAILURE() << product << ": no active plug-in";
        return out;
    }
    plugin.render(input.left, input.right, out.left, out.right, block, inPlace, valueEvents(values));
    return out;
}

bool sameBits(const Stereo& a, const Stereo& b) {
    return a.left.size() == b.left.size() && a.right.size() == b.right.size() &&
           std::memcmp(a.left.data(), b.left.data(), a.left.size() * sizeof(float)) == 0 &&
           std::memcmp(a.right.data(), b.right.data(), a.right.size() * sizeof(float)) == 0;
}
