// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// call_cost EDITION PRODUCT BLOCK FRAMES: renders FRAMES frames of noise
// through one edition of one plug-in (vst2, lv2, clap or vst3) in processing calls of
// BLOCK frames (bench/call-cost.sh runs it under callgrind for several block
// sizes and works out the cost per call and per frame).
// call_cost EDITION PRODUCT --entry: prints the callgrind pattern of the
// plug-in's own processing entry, so that the counter counts the plug-in's
// instructions alone.
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench_edition.h"
#include "bench_signal.h"

int main(int argc, char** argv) {
    const bool entryOnly = argc == 4 && std::string(argv[3]) == "--entry";
    if (argc != 5 && !entryOnly) {
        std::fprintf(
            stderr,
            "usage: call_cost vst2|lv2|clap|vst3 PRODUCT BLOCK FRAMES | call_cost vst2|lv2|clap|vst3 PRODUCT --entry\n");
        return 2;
    }
    const std::string edition = argv[1];
    const long block = entryOnly ? 1 : std::strtol(argv[3], nullptr, 10);
    const long frames = entryOnly ? 1 : std::strtol(argv[4], nullptr, 10);
    if (block < 1 || block > kBenchMaxFrames || frames < block) {
        std::fprintf(stderr, "call_cost: BLOCK must be 1 to %d and FRAMES at least BLOCK\n", kBenchMaxFrames);
        return 2;
    }
    try {
        std::unique_ptr<BenchEdition> fx;
        if (edition == "vst2") fx = openVst2Edition(argv[2]);
#if defined(SUITE_LV2_DIR)
        if (edition == "lv2") fx = openLv2Edition(argv[2]);
#endif
#if defined(SUITE_CLAP_DIR)
        if (edition == "clap") fx = openClapEdition(argv[2]);
#endif
#if defined(SUITE_VST3_DIR)
        if (edition == "vst3") fx = openVst3Edition(argv[2]);
#endif
        if (!fx) throw std::runtime_error("no edition '" + edition + "' in this build");
        if (entryOnly) {
            std::printf("%s\n", fx->entryPattern());
            return 0;
        }
        // The benchmarks' noise, repeated: a stretch of input as long as the
        // longest call, read from the start again when it runs out.
        const BenchNoise& noise = BenchNoise::block();
        std::vector<float> inL(kBenchMaxFrames), inR(kBenchMaxFrames), outL(kBenchMaxFrames), outR(kBenchMaxFrames);
        for (int32_t i = 0; i < kBenchMaxFrames; ++i) {
            inL[i] = noise.left[i % kBenchBlock];
            inR[i] = noise.right[i % kBenchBlock];
        }
        long position = 0;
        for (long done = 0; done + block <= frames; done += block) {
            if (position + block > kBenchMaxFrames) position = 0;
            fx->run(inL.data() + position, inR.data() + position, outL.data(), outR.data(),
                    static_cast<int32_t>(block));
            position += block;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "call_cost: %s\n", e.what());
        return 1;
    }
    return 0;
}
