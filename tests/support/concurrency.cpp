// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
#include "concurrency.h"

#include <atomic>
#include <cmath>
#include <random>
#include <thread>
#include <vector>

#include "plugin_under_test.h"
#include "signals.h"

// Drives one plug-in from two threads at once and returns the number of output frames with a NaN
// or infinity in either channel, or 1 when the plug-in does not open. A spawned thread plays the
// host, cycling through parameter, program and text calls, while the calling thread processes
// blocks and sends MIDI if asked. The two share the effect and a stop flag, but each has its own
// random generator. The block loop sets the length of the run; when it ends, the flag is raised
// and the host thread joined.
size_t stressWhileProcessing(const std::string& product, const StressOptions& options) {
    auto fx = startPlugin(product, options.sampleRate, options.blockSize);
    if (!fx) return 1;
    AEffect* e = fx->effect();
    const int32_t numParams = e->numParams;
    const int32_t numPrograms = e->numPrograms;
    std::atomic<bool> done{false};

    std::thread host([&] {
        std::mt19937 random(options.seed);
        std::uniform_real_distribution<float> unit(0.0f, 1.0f);
        char text[256];
        // A relaxed load is enough, as the flag only ends the loop and no data is handed over
        // through it.
        for (int round = 0; !done.load(std::memory_order_relaxed); ++round) {
            // Needs at least one parameter, or the remainder would divide by zero.
            const int32_t index = static_cast<int32_t>(random() % static_cast<uint32_t>(numParams));
            switch (round % 8) {
                case 0: e->setParameter(e, index, unit(random)); break;
                // round / 8 counts the passes through the switch, so the extremes alternate: round
                // 1 sets 1.0, round 9 sets 0.0, round 17 sets 1.0 again.
                case 1: e->setParameter(e, index, (round / 8) % 2 ? 0.0f : 1.0f); break;  // extremes
                case 2:
                    e->dispatcher(e, effSetProgram, 0, static_cast<intptr_t>(random() % numPrograms), nullptr, 0.0f);
                    break;
                case 3: e->dispatcher(e, effSetProgramName, 0, 0, const_cast<char*>("Stress"), 0.0f); break;
                case 4: e->dispatcher(e, effGetParamDisplay, index, 0, text, 0.0f); break;
                case 5: e->dispatcher(e, effGetProgramName, 0, 0, text, 0.0f); break;
                case 6:
                    e->getParameter(e, index);
                    e->dispatcher(e, effGetParamLabel, index, 0, text, 0.0f);
                    break;
                default: e->setParameter(e, index, unit(random)); break;
            }
            if (options.allTexts) {
                static const int32_t kTextOpcodes[] = {effGetParamName, effGetParamLabel, effGetParamDisplay,
                                                       effGetProgramNameIndexed, effGetProgramName};
                static char longName[] = "A program name far longer than twenty-three characters";
                // Reaches past both ends of the valid indices. With 7 parameters and 5 programs
                // the remainder is 0 to 18, so the index runs from -1 to 17.
                const auto any =
                    static_cast<int32_t>(random() % static_cast<uint32_t>(numParams + numPrograms + 7)) - 1;
                e->dispatcher(e, kTextOpcodes[round % 5], any, 0, text, 0.0f);
                // Round 0 sets the empty name, round 16 the long one, round 32 the empty one
                // again.
                if (round % 16 == 0)
                    e->dispatcher(e, effSetProgramName, 0, 0, round % 32 ? longName : const_cast<char*>(""), 0.0f);
                if (round % 64 == 0) e->dispatcher(e, effGetProgram, 0, 0, nullptr, 0.0f);
            }
        }
    });

    const StereoBuffer input(noise(static_cast<size_t>(options.blockSize), options.seed + 1),
                             noise(static_cast<size_t>(options.blockSize), options.seed + 2));
    StereoBuffer output(static_cast<size_t>(options.blockSize));
    size_t nonFinite = 0;
    std::mt19937 random(options.seed + 3);
    for (int block = 0; block < options.blocks; ++block) {
        if (options.sendMidi && block % 4 == 0) {
            const uint8_t controller = static_cast<uint8_t>(random() % 128);
            // Blocks here are multiples of 4, so this message goes out on channel bits 0, 4, 8 or
            // 12, while the other three stay on 0.
            fx->sendMidi({{static_cast<uint8_t>(0xB0 | (block % 16)), controller, static_cast<uint8_t>(random() % 128)},
                          {0xB0, 71, static_cast<uint8_t>(random() % 128)},
                          {0xB0, 74, static_cast<uint8_t>(random() % 128)},
                          {0xB0, 94, static_cast<uint8_t>(random() % 128)}});
        }
        // Alternates the two entry points so that both run against the host thread.
        if (block % 2 == 0)
            fx->processReplacing(input.left.data(), input.right.data(), output.left.data(), output.right.data(),
                                 options.blockSize);
        else
            fx->process(input.left.data(), input.right.data(), output.left.data(), output.right.data(),
                        options.blockSize);
        for (size_t i = 0; i < output.frames(); ++i) {
            if (!std::isfinite(output.left[i]) || !std::isfinite(output.right[i])) ++nonFinite;
            // An accumulating process call adds to what the buffer holds, so a bad value left here
            // could be counted again in the next block.
            output.left[i] = output.right[i] = 0.0f;
        }
    }
    done.store(true);
    // The host thread uses the effect and these locals by reference, so it must end before they
    // are destroyed.
    host.join();
    return nonFinite;
}
