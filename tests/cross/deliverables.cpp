// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
#include "deliverables.h"

namespace {

// `count` programs of the same name and values.
std::vector<ExpectedProgram> same(int count, const char* name, const std::vector<float>& values) {
    return std::vector<ExpectedProgram>(static_cast<size_t>(count), ExpectedProgram{name, values});
}

std::vector<ExpectedProgram> withSecond(std::vector<ExpectedProgram> programs, ExpectedProgram second) {
    programs[1] = std::move(second);
    return programs;
}

const std::vector<float> kMarovexInit = {0.4f, 0.5f, 0.4f, 0.1f, 0.0f, 0.3f,  0.25f, 0.1f, 1.0f,
                                         0.5f, 0.4f, 0.1f, 0.0f, 0.3f, 0.25f, 0.1f,  1.0f};
const std::vector<float> kDurnaVellInit = {1.0f, 0.5f, 1.0f, 0.5f, 0.4f, 0.8f, 1.0f, 0.5f, 0.0f, 1.0f};

// Controller values arrive as 7-bit numbers scaled by these 32-bit factors.
constexpr float kTarvelStep = 0.007874015718698502f;
constexpr float kPindrelStep = 0.007874016f;

const std::vector<ExpectedDeliverable>& table() {
    static const std::vector<ExpectedDeliverable> deliverables = {
        {"Tarvel",
         "Tarvel",
         0x64776154,
         0,
         {"FilterType", "FilterGain", "Resonance", "CutoffFreq", "Mix", "Input", "Output"},
         {nullptr, "dB", "%", "Hz", "%", "%", "%"},
         same(5, "Init", {0.0f, 0.5f, 0.06f, 1.0f, 1.0f, 1.0f, 0.5f}),
         {{0, 0.0f, "Lo-Pass"},
          {0, 0.125f, "Hi-Pass"},
          {0, 0.999f, "Hi-Shelf"},
          {0, 1.0f, "Hi-Shelf"},
          {1, 0.0f, "-15.00"},
          {1, 0.5f, "0.00"},
          {1, 1.0f, "15.00"},
          {2, 0.06f, "5"},
          {3, 0.0f, "20"},
          {3, 1.0f, "22000"},
          {6, 0.5f, "100"},
          {6, 1.0f, "200"}},
         {{74, 127, 3, 1.0f}, {71, 0, 2, 0.0f}, {71, 64, 2, 64 * kTarvelStep}}},
        {"Oskwin",
         "Oskwin",
         0x5333406a,
         0,
         {"LFO1Type", "LFO1Phase", "LFO2Type", "LFO2Phase", "1-2 Mix", "InitialPhase", "Frequency", "Range", "->FXType",
          "  Mix->", "->Output->"},
         {nullptr, "%", nullptr, "%", "%", "%", "Hz", "%", nullptr, "%", "%"},
         same(5, "Init", {0.0f, 0.0f, 0.0f, 0.0f, 0.5f, 0.0f, 0.25f, 1.0f, 0.0f, 1.0f, 0.5f}),
         {{0, 0.0f, "Sine"},
          {0, 0.2f, "Triangle"},
          {0, 0.6f, "Ramp"},
          {0, 1.0f, "Square"},
          {2, 0.4f, "Sawtooth"},
          {4, 0.5f, "50"},
          {8, 0.49f, "Tremolo"},
          {8, 0.5f, "Panning"},
          {10, 0.5f, "100"},
          {10, 1.0f, "200"}},
         {}},
        {"Marovex",
         "Marhovex",
         0x71763772,
         25,
         {"DividingFreq", "LF FilterType", "LF DelayTime", "LF Feedback", "LF LFOType", "LF Range", "LF LFOFreq",
          "LF Wet", "LF Dry", "HF FilterType", "HF DelayTime", "HF Feedback", "HF LFOType", "HF Range", "HF LFOFreq",
          "HF Wet", "HF Dry"},
         {"Hz", "", "ms", "%", "", "%", "Hz", "%", "%", "", "ms", "%", "", "%", "Hz", "%", "%"},
         withSecond(same(10, "Init", kMarovexInit), {"Dizoze Zirir",
                                                     {0.005f, 0.5f, 0.4f, 0.0f, 1.0f, 0.25f, 0.25f, 0.25f, 1.0f, 0.0f,
                                                      0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f}}),
         {{0, 0.0f, "20"},
          {0, 1.0f, "22000"},
          {1, 0.5f, "X2"},
          {9, 1.0f, "X4"},
          {2, 1.0f, "50.00"},
          {3, 0.1f, "10"},
          {4, 0.5f, "Triangle"},
          {12, 0.51f, "Sine"},
          {6, 1.0f, "10.00"},
          {14, 0.0f, "0.10"},
          {16, 1.0f, "100"}},
         {}},
        {"Kelbrin",
         "Kelbrin",
         0x68453061,
         7,
         {"InputGain", "Threshold", "Ratio", "AttackTime", "ReleaseTime", "Softknee", "ARC", "OutputGain"},
         {"dB", "dB", "", "ms", "ms", "%", "", "dB"},
         same(5, "Init", {0.5f, 0.0f, 0.5f, 0.0f, 0.0f, 0.0f, 0.0f, 0.5f}),
         {{0, 0.5f, "0.0"},
          {0, 0.0f, "-30.0"},
          {7, 1.0f, "30.0"},
          {1, 0.0f, "-0.0"},
          {1, 1.0f, "-60.0"},
          {2, 0.0f, "0.50:1.0"},
          {2, 0.49f, "0.99:1.0"},
          {2, 0.5f, "1.0:1.0"},
          {2, 0.95f, "10.0:1.0"},
          {2, 0.96f, "oo:1.0"},
          {3, 1.0f, "200"},
          {4, 0.0f, "5"},
          {4, 1.0f, "2000"},
          {6, 0.3f, "PASS"},
          {6, 0.5f, "ACT"}},
         {}},
        {"DurnaVell",
         "Durna Vell",
         0x54616765,
         0,
         {"<-C->", "[D]", "M<->S", "L<->R", "Wet", "Dry", "M<->S", "L<->R", "[-]", "->"},
         {"%", "ms", "%", "%", "%", "%", "%", "%", "", "%"},
         withSecond(same(10, "Init", kDurnaVellInit),
                    {"M->S", {0.0f, 0.75f, 0.5f, 0.5f, 1.0f, 0.0f, 1.0f, 0.5f, 0.0f, 1.0f}}),
         {{1, 0.0f, "L 15.00"},
          {1, 0.25f, "L 7.50"},
          {1, 0.5f, "R 0.00"},
          {1, 0.75f, "R 7.50"},
          {1, 1.0f, "R 15.00"},
          {8, 0.49f, "PASS"},
          {8, 0.5f, "ACT"},
          {4, 0.4f, "40"}},
         {}},
        {"Pindrel",
         "Pindrel",
         0x53646d39,
         0,
         {"Delay"},
         {"samples"},
         same(10, "Init", {0.0f}),
         {{0, 0.0f, "0"}, {0, 0.25f, "31"}, {0, 0.5f, "63"}, {0, 1.0f, "127"}},
         {{94, 64, 0, 64 * kPindrelStep}, {94, 127, 0, 127 * kPindrelStep}}},
    };
    return deliverables;
}

}  // namespace

const ExpectedDeliverable* findDeliverable(const std::string& product) {
    for (const auto& deliverable : table())
        if (deliverable.product == product) return &deliverable;
    return nullptr;
}

std::vector<std::string> builtPlugins() {
    std::vector<std::string> products;
    std::string list = SUITE_BUILT_PLUGINS;  // "A,B,C" from the build
    size_t start = 0;
    while (start < list.size()) {
        size_t end = list.find(',', start);
        if (end == std::string::npos) end = list.size();
        if (end > start) products.push_back(list.substr(start, end - start));
        start = end + 1;
    }
    return products;
}
