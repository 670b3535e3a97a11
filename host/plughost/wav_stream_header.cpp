// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
#include "wav_stream_header.h"

namespace {

void putText(std::vector<uint8_t>& out, const char* text) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(text[i]));
}

void putLittle(std::vector<uint8_t>& out, uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

constexpr uint32_t kUnknownSize = 0xFFFFFFFF;
constexpr uint32_t kPcmTag = 1, kExtensibleTag = 0xFFFE;
constexpr uint32_t kDs64Bytes = 28;  // RIFF size, data size, frames (8 each), table length (4)
// KSDATAFORMAT_SUBTYPE_IEEE_FLOAT: the float tag (3) and the fixed tail.
constexpr uint8_t kFloatSubformat[16] = {0x03, 0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x00,
                                         0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};

uint32_t speakerMask(int channels) { return channels == 1 ? 0x4 : channels == 2 ? 0x3 : 0; }

}  // namespace

std::vector<uint8_t> wavHeader(int sampleRate, int channels, int bits, int64_t dataBytes) {
    const bool isFloat = bits == 32;
    const uint32_t blockAlign = static_cast<uint32_t>(channels * bits / 8);
    const uint64_t fmtBytes = isFloat ? 40 : 16;
    const uint64_t headerBytes = 12 + (8 + kDs64Bytes) + (8 + fmtBytes) + (isFloat ? 12 : 0) + 8;
    const bool known = dataBytes >= 0;
    const uint64_t data = known ? static_cast<uint64_t>(dataBytes) : 0;
    const uint64_t riffBytes = headerBytes - 8 + data + (data & 1);
    const uint64_t frames = blockAlign > 0 ? data / blockAlign : 0;
    const bool rf64 = known && riffBytes > 0xFFFFFFFF;
    const auto field32 = [&](uint64_t value) { return !known || rf64 ? kUnknownSize : value; };

    std::vector<uint8_t> header;
    putText(header, rf64 ? "RF64" : "RIFF");
    putLittle(header, field32(riffBytes), 4);
    putText(header, "WAVE");
    putText(header, rf64 ? "ds64" : "JUNK");
    putLittle(header, kDs64Bytes, 4);
    putLittle(header, rf64 ? riffBytes : 0, 8);
    putLittle(header, rf64 ? data : 0, 8);
    putLittle(header, rf64 ? frames : 0, 8);
    putLittle(header, 0, 4);  // no table of other chunks' sizes
    putText(header, "fmt ");
    putLittle(header, fmtBytes, 4);
    putLittle(header, isFloat ? kExtensibleTag : kPcmTag, 2);
    putLittle(header, static_cast<uint32_t>(channels), 2);
    putLittle(header, static_cast<uint32_t>(sampleRate), 4);
    putLittle(header, static_cast<uint64_t>(sampleRate) * blockAlign, 4);
    putLittle(header, blockAlign, 2);
    putLittle(header, static_cast<uint32_t>(bits), 2);
    if (isFloat) {
        putLittle(header, 22, 2);    // the extension's size
        putLittle(header, bits, 2);  // valid bits
        putLittle(header, speakerMask(channels), 4);
        header.insert(header.end(), kFloatSubformat, kFloatSubformat + 16);
        putText(header, "fact");
        putLittle(header, 4, 4);
        // Unknown: 0, which readers pass over (0xFFFFFFFF would be read as a length).
        putLittle(header, !known ? 0 : field32(frames), 4);
    }
    putText(header, "data");
    putLittle(header, field32(data), 4);
    return header;
}

std::vector<uint8_t> streamingWavHeader(int sampleRate, int channels, int bits) {
    return wavHeader(sampleRate, channels, bits, -1);
}
