// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// A host thread changing parameters, programs and program names and reading
// every text while the audio thread processes and receives MIDI. Run it
// under ThreadSanitizer; the outputs must stay finite. Each plug-in also
// runs at the rates and block sizes its own row names.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "battery_support.h"
#include "concurrency.h"

namespace {
class Threads : public ::testing::TestWithParam<PluginFacts> {};

// Further runs at the rates and block sizes where a plug-in's hand-overs are
// most exposed, each for a reason of its own.
struct StressRow {
    const char* product;
    int blocks;
    float sampleRate;
    int32_t blockSize;
    bool sendMidi;
    uint32_t seed;
};

const StressRow kStressRows[] = {
    // Every redesign happens at a block start in the audio thread and stores
    // a complete coefficient set, so no sample mixes two designs. At 48 kHz
    // full cutoff reaches half the rate, where the design stops just below it.
    {"Tarvel", 4000, 44100.0f, 64, true, 1},
    {"Tarvel", 4000, 48000.0f, 64, true, 1},
    // Phase, frequency, waveform and program changes restart and retune both
    // LFOs while the audio thread advances them.
    {"Oskwin", 4000, 44100.0f, 64, false, 1},
    {"Oskwin", 4000, 44100.0f, 7, false, 2},
    // Crossover redesigns and voice settings reach the engines only between blocks.
    {"Marovex", 3000, 44100.0f, 64, false, 1},
    {"Marovex", 3000, 8000.0f, 64, false, 1},
    // Threshold, ratio and times change while the audio thread compresses:
    // each derived pair is published whole at a block start.
    {"Kelbrin", 4000, 44100.0f, 64, false, 1},
    {"Kelbrin", 4000, 8000.0f, 7, false, 9},
    // "[D]" moves both read points while the audio thread runs the rings.
    {"DurnaVell", 4000, 44100.0f, 64, false, 1},
    // "Delay" and controller 94 move the read point while the audio thread
    // runs the line; ThreadSanitizer proves the hand-over, ASan the indices.
    {"Pindrel", 4000, 44100.0f, 64, true, 1},
};

// gtest prints a row by its product name.
void PrintTo(const StressRow& row, std::ostream* os) { *os << row.product; }

// The rows of the plug-ins this build makes.
std::vector<StressRow> builtStressRows() {
    std::vector<StressRow> rows;
    for (const PluginFacts& plugin : batteryPlugins())
        for (const StressRow& row : kStressRows)
            if (plugin.product == row.product) rows.push_back(row);
    return rows;
}

class ThreadsAtTheirRates : public ::testing::TestWithParam<StressRow> {};

}  // namespace

TEST_P(Threads, HostThreadRacesTheAudioThread) {
    for (int32_t blockSize : {1, 64, 700}) {
        StressOptions options;
        options.blockSize = blockSize;
        options.blocks = (blockSize == 1 ? 6000 : 1500) * batteryScale();
        options.sendMidi = true;
        options.allTexts = true;
        options.seed = static_cast<uint32_t>(blockSize);
        EXPECT_EQ(stressWhileProcessing(GetParam().product, options), 0u) << "block " << blockSize;
    }
}

INSTANTIATE_TEST_SUITE_P(AllPlugins, Threads, ::testing::ValuesIn(batteryPlugins()),
                         [](const auto& info) { return productName(info.param); });

TEST_P(ThreadsAtTheirRates, HostChangesWhileProcessingStayRaceFreeAndFinite) {
    const StressRow& row = GetParam();
    StressOptions options;
    options.blocks = row.blocks;
    options.sampleRate = row.sampleRate;
    options.blockSize = row.blockSize;
    options.sendMidi = row.sendMidi;
    options.seed = row.seed;
    EXPECT_EQ(stressWhileProcessing(row.product, options), 0u);
}

GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(ThreadsAtTheirRates);
INSTANTIATE_TEST_SUITE_P(Plugins, ThreadsAtTheirRates, ::testing::ValuesIn(builtStressRows()), [](const auto& info) {
    const StressRow& row = info.param;
    return std::string(row.product) + "_" + std::to_string(static_cast<int>(row.sampleRate)) + "Hz_block" +
           std::to_string(row.blockSize) + (row.sendMidi ? "_midi" : "");
});
