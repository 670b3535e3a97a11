// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// render_fingerprints PLUGIN_DIR: renders every plug-in library in the
// folder (every factory program, both extremes of every parameter, and
// seeded random settings; at 44.1 and 96 kHz; with processReplacing in
// mixed block sizes and with the accumulating process; and automated, with
// every parameter changed before every block) and prints one
// 64-bit hash of the output bits per render, and one of every parameter's
// value texts over a fine grid of values. Two builds give the same
// samples exactly when their lines agree: scripts/compare-renders.sh runs it
// on the plug-ins of another revision and of this tree.
#include <dirent.h>
#include <algorithm>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "plugin_instance.h"
#include "plugin_library.h"

namespace {

constexpr int32_t kFrames = 66150;  // 1.5 s at 44.1 kHz: noise, then silence for the tails
constexpr int32_t kBlockCycle[] = {512, 1, 700, 64, 4096, 333};

StereoBuffer testSignal() {
    StereoBuffer signal(kFrames);
    std::mt19937 random(1);
    std::uniform_real_distribution<float> noise(-0.5f, 0.5f);
    for (int32_t i = 0; i < kFrames * 2 / 3; ++i) {
        signal.left[i] = noise(random);
        signal.right[i] = i % 4410 == 0 ? 0.9f : noise(random) * 0.5f;
    }
    return signal;
}

uint64_t hashOf(const StereoBuffer& out) {
    uint64_t hash = 1469598103934665603ull;
    for (const std::vector<float>* channel : {&out.left, &out.right}) {
        for (float sample : *channel) {
            uint32_t bits;
            std::memcpy(&bits, &sample, sizeof bits);
            for (int byte = 0; byte < 4; ++byte) hash = (hash ^ ((bits >> (8 * byte)) & 0xFF)) * 1099511628211ull;
        }
    }
    return hash;
}

// Before block k, starting at frame `done`: the automated renders' changes.
using BlockStart = std::function<void(PluginInstance&, int, int32_t)>;

enum class Call { Replacing, Accumulating, RateSwitch };
const char* const kCallNames[] = {"replacing", "process", "rate-switch"};

// RateSwitch: processReplacing, and halfway the host stops processing and
// moves to the other rate, as hosts do.
StereoBuffer render(PluginInstance& fx, const StereoBuffer& in, Call call, float otherRate,
                    const BlockStart& blockStart = nullptr) {
    const bool accumulating = call == Call::Accumulating;
    StereoBuffer out(in.frames());
    int32_t done = 0;
    bool switched = false;
    for (int k = 0; done < kFrames; ++k) {
        if (call == Call::RateSwitch && !switched && done >= kFrames / 2) {
            fx.suspend();
            fx.dispatch(effSetSampleRate, 0, 0, nullptr, otherRate);
            fx.resume();
            switched = true;
        }
        if (blockStart) blockStart(fx, k, done);
        const int32_t n = std::min(accumulating ? 512 : kBlockCycle[k % 6], kFrames - done);
        if (accumulating)
            fx.process(in.left.data() + done, in.right.data() + done, out.left.data() + done, out.right.data() + done,
                       n);
        else
            fx.processReplacing(in.left.data() + done, in.right.data() + done, out.left.data() + done,
                                out.right.data() + done, n);
        done += n;
    }
    return out;
}

// The settings rendered: "program N", "all 0", "all 1", "random N".
struct Setting {
    std::string name;
    int32_t program = -1;
    std::vector<float> values;  // empty: the program's own
};

std::vector<Setting> settingsOf(const AEffect& e) {
    std::vector<Setting> settings;
    for (int32_t p = 0; p < e.numPrograms; ++p) settings.push_back({"program " + std::to_string(p), p, {}});
    const auto count = static_cast<size_t>(e.numParams);
    settings.push_back({"all 0", 0, std::vector<float>(count, 0.0f)});
    settings.push_back({"all 1", 0, std::vector<float>(count, 1.0f)});
    std::mt19937 random(2);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    for (int r = 0; r < 6; ++r) {
        std::vector<float> values(count);
        for (float& v : values) v = r % 2 ? std::round(unit(random)) : unit(random);
        settings.push_back({"random " + std::to_string(r), 0, values});
    }
    return settings;
}

// Automation: every parameter on a 1 s triangle over 0..1 (each a little
// ahead of the one before), or on seeded random values, a change before
// every block, whatever its size.
struct Automation {
    const char* name;
    BlockStart blockStart;
};

std::vector<Automation> automations(float rate) {
    const BlockStart sweep = [rate](PluginInstance& fx, int, int32_t done) {
        for (int32_t i = 0; i < fx.effect()->numParams; ++i) {
            const double phase = std::fmod(static_cast<double>(done) / rate + 0.1 * i, 1.0);
            fx.setParameter(i, static_cast<float>(phase < 0.5 ? 2.0 * phase : 2.0 - 2.0 * phase));
        }
    };
    const BlockStart random = [](PluginInstance& fx, int k, int32_t) {
        std::mt19937 values(static_cast<unsigned>(k) + 3u);
        std::uniform_real_distribution<float> unit(0.0f, 1.0f);
        for (int32_t i = 0; i < fx.effect()->numParams; ++i) fx.setParameter(i, unit(values));
    };
    return {{"automated sweep", sweep}, {"automated random", random}};
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: render_fingerprints PLUGIN_DIR\n");
        return 2;
    }
    std::vector<std::string> files;
    if (DIR* dir = opendir(argv[1])) {
        while (const dirent* entry = readdir(dir)) {
            const std::string name = entry->d_name;
            if (name.size() > 3 && name.compare(name.size() - 3, 3, ".so") == 0) files.push_back(name);
        }
        closedir(dir);
    }
    std::sort(files.begin(), files.end());
    if (files.empty()) {
        std::fprintf(stderr, "render_fingerprints: no plug-in in %s\n", argv[1]);
        return 1;
    }
    const StereoBuffer in = testSignal();
    for (const std::string& file : files) {
        std::string error;
        const auto library = PluginLibrary::load(std::string(argv[1]) + "/" + file, error);
        if (!library) {
            std::fprintf(stderr, "render_fingerprints: %s\n", error.c_str());
            return 1;
        }
        auto probe = PluginInstance::create(*library);
        if (!probe) return 1;
        const std::vector<Setting> settings = settingsOf(*probe->effect());
        // The value texts too: every parameter over a fine grid and beyond.
        for (int32_t index = 0; index < probe->effect()->numParams; ++index) {
            uint64_t hash = 1469598103934665603ull;
            for (int step = -200; step <= 4200; ++step) {
                probe->setParameter(index, static_cast<float>(step) / 4000.0f);
                for (char c : probe->paramDisplay(index) + "|")
                    hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
            }
            std::printf("%s display %d %016" PRIx64 "\n", file.c_str(), index, hash);
        }
        probe.reset();
        for (const Setting& setting : settings) {
            for (float rate : {44100.0f, 96000.0f}) {
                for (Call call : {Call::Replacing, Call::Accumulating, Call::RateSwitch}) {
                    auto fx = PluginInstance::create(*library);
                    if (!fx) return 1;
                    fx->start(rate, 512);
                    fx->setProgram(setting.program);
                    for (size_t i = 0; i < setting.values.size(); ++i)
                        fx->setParameter(static_cast<int32_t>(i), setting.values[i]);
                    std::printf("%s %s %.0f %s %016" PRIx64 "\n", file.c_str(), setting.name.c_str(),
                                static_cast<double>(rate), kCallNames[static_cast<int>(call)],
                                hashOf(render(*fx, in, call, rate == 44100.0f ? 96000.0f : 44100.0f)));
                }
            }
        }
        for (float rate : {44100.0f, 96000.0f}) {
            for (const Automation& automation : automations(rate)) {
                auto fx = PluginInstance::create(*library);
                if (!fx) return 1;
                fx->start(rate, 512);
                std::printf("%s %s %.0f %016" PRIx64 "\n", file.c_str(), automation.name, static_cast<double>(rate),
                            hashOf(render(*fx, in, Call::Replacing, rate, automation.blockStart)));
            }
        }
    }
    return 0;
}
