// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
#include "wav_stream_header.h"

namespace {

void putText(std::vector<uint8_t>& out, const char* text) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(text[i]));
}

void putLittle(std::vector<uint8_t>& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

constexpr uint32_t kUnknownSize = 0xFFFFFFFF;
constexpr uint32_t kPcmTag = 1, kFloatTag = 3;

}  // namespace

std::vector<uint8_t> streamingWavHeader(int sampleRate, int channels, int bits) {
    const uint32_t blockAlign = static_cast<uint32_t>(channels * bits / 8);
    std::vector<uint8_t> header;
    putText(header, "RIFF");
    putLittle(header, kUnknownSize, 4);
    putText(header, "WAVE");
    putText(header, "fmt ");
    putLittle(header, 16, 4);
    putLittle(header, bits == 32 ? kFloatTag : kPcmTag, 2);
    putLittle(header, static_cast<uint32_t>(channels), 2);
    putLittle(header, static_cast<uint32_t>(sampleRate), 4);
    putLittle(header, static_cast<uint32_t>(sampleRate) * blockAlign, 4);
    putLittle(header, blockAlign, 2);
    putLittle(header, static_cast<uint32_t>(bits), 2);
    putText(header, "data");
    putLittle(header, kUnknownSize, 4);
    return header;
}
