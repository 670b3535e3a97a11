// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// The dispatcher fuzz target fed from a seeded random generator: the bounded
// run CTest makes in every build. Arguments: <inputs> <first seed>.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

#include "dispatcher_fuzz.h"

int main(int argc, char** argv) {
    const long inputs = argc > 1 ? std::atol(argv[1]) : 300;
    const unsigned long firstSeed = argc > 2 ? std::strtoul(argv[2], nullptr, 10) : 1;
    const char* scale = std::getenv("BATTERY_SCALE");
    const long runs = inputs * (scale ? std::max(1, std::atoi(scale)) : 1);
    for (long run = 0; run < runs; ++run) {
        const unsigned long seed = firstSeed + static_cast<unsigned long>(run);
        std::mt19937 random(static_cast<std::mt19937::result_type>(seed));
        std::vector<uint8_t> bytes(64 + random() % 4096);
        for (uint8_t& b : bytes) b = static_cast<uint8_t>(random());
        bytes[0] = static_cast<uint8_t>(run);      // every plug-in in turn
        std::fprintf(stderr, "seed %lu\n", seed);  // shown when an input fails
        runDispatcherInput(bytes.data(), bytes.size());
    }
    std::printf("%ld inputs from seed %lu passed\n", runs, firstSeed);
    return 0;
}
