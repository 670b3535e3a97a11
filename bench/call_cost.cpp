// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// call_cost EDITION PRODUCT BLOCK FRAMES [AT EVERY]: renders FRAMES frames
// of noise through one edition of one plug-in (vst2, lv2, clap or vst3) in
// processing calls of BLOCK frames (bench/call-cost.sh runs it under
// callgrind for several block sizes and works out the cost per call and per
// frame). With AT and EVERY, every call is made as a host that carries
// changes at their frames makes it (BenchEdition::runWithChange), and every
// EVERY-th call (the last of each EVERY) moves a value at frame AT: a block
// of 16 with a change at 8 is "16 F 8 1", the same split made by the host
// "8 F 0 2".
// call_cost EDITION PRODUCT --entry: prints the callgrind pattern of the
// plug-in's own processing entry, so that the counter counts the plug-in's
// instructions alone.
// call_cost EDITION PRODUCT --changes: prints "yes" where the edition can
// move a value at a frame inside a call, "no" where not.
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench_edition.h"
#include "bench_signal.h"

namespace {

std::unique_ptr<BenchEdition> openEdition(const std::string& edition, const std::string& product) {
    if (edition == "vst2") return openVst2Edition(product);
#if defined(SUITE_LV2_DIR)
    if (edition == "lv2") return openLv2Edition(product);
#endif
#if defined(SUITE_CLAP_DIR)
    if (edition == "clap") return openClapEdition(product);
#endif
#if defined(SUITE_VST3_DIR)
    if (edition == "vst3") return openVst3Edition(product);
#endif
    throw std::runtime_error("no edition '" + edition + "' in this build");
}

}  // namespace

int main(int argc, char** argv) {
    const std::string option = argc == 4 ? argv[3] : "";
    const bool query = option == "--entry" || option == "--changes";
    const bool changing = argc == 7;
    if (argc != 5 && !changing && !query) {
        std::fprintf(stderr,
                     "usage: call_cost vst2|lv2|clap|vst3 PRODUCT BLOCK FRAMES [AT EVERY]\n"
                     "       call_cost vst2|lv2|clap|vst3 PRODUCT --entry|--changes\n");
        return 2;
    }
    const long block = query ? 1 : std::strtol(argv[3], nullptr, 10);
    const long frames = query ? 1 : std::strtol(argv[4], nullptr, 10);
    const long at = changing ? std::strtol(argv[5], nullptr, 10) : -1;
    const long every = changing ? std::strtol(argv[6], nullptr, 10) : 1;
    if (block < 1 || block > kBenchMaxFrames || frames < block) {
        std::fprintf(stderr, "call_cost: BLOCK must be 1 to %d and FRAMES at least BLOCK\n", kBenchMaxFrames);
        return 2;
    }
    if (changing && (at < 0 || at >= block || every < 1)) {
        std::fprintf(stderr, "call_cost: AT must be 0 to BLOCK - 1 and EVERY at least 1\n");
        return 2;
    }
    try {
        const std::unique_ptr<BenchEdition> fx = openEdition(argv[1], argv[2]);
        // The benchmarks' noise, repeated: a stretch of input as long as the
        // longest call, read from the start again when it runs out.
        const BenchNoise& noise = BenchNoise::block();
        std::vector<float> inL(kBenchMaxFrames), inR(kBenchMaxFrames), outL(kBenchMaxFrames), outR(kBenchMaxFrames);
        for (int32_t i = 0; i < kBenchMaxFrames; ++i) {
            inL[i] = noise.left[i % kBenchBlock];
            inR[i] = noise.right[i % kBenchBlock];
        }
        if (option == "--entry") {
            std::printf("%s\n", fx->entryPattern());
            return 0;
        }
        if (option == "--changes") {
            std::printf("%s\n",
                        fx->runWithChange(inL.data(), inR.data(), outL.data(), outR.data(), 1, 0) ? "yes" : "no");
            return 0;
        }
        long position = 0;
        long call = 0;
        for (long done = 0; done + block <= frames; done += block, ++call) {
            if (position + block > kBenchMaxFrames) position = 0;
            const auto n = static_cast<int32_t>(block);
            if (!changing) {
                fx->run(inL.data() + position, inR.data() + position, outL.data(), outR.data(), n);
            } else if (!fx->runWithChange(inL.data() + position, inR.data() + position, outL.data(), outR.data(), n,
                                          call % every == every - 1 ? static_cast<int32_t>(at) : -1)) {
                throw std::runtime_error(std::string(argv[1]) + " " + argv[2] + ": no change at a frame");
            }
            position += block;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "call_cost: %s\n", e.what());
        return 1;
    }
    return 0;
}
