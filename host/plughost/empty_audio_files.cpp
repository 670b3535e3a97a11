// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
#include "empty_audio_files.h"

namespace {

void putBig(std::vector<uint8_t>& out, uint64_t value, int bytes) {
    for (int i = bytes - 1; i >= 0; --i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

void putText(std::vector<uint8_t>& out, const char* text) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(text[i]));
}

constexpr int kStreamInfoBytes = 34;
constexpr uint64_t kBlockFrames = 4096;  // what the encoder would have used
constexpr uint32_t kAifcVersion = 0xA2805140;

// A whole positive rate as the 80-bit extended float AIFF keeps it.
void putExtended(std::vector<uint8_t>& out, uint64_t rate) {
    int exponent = 63;
    while (!(rate & (uint64_t(1) << 63))) {
        rate <<= 1;
        --exponent;
    }
    putBig(out, 16383 + exponent, 2);
    putBig(out, rate, 8);
}

}  // namespace

std::vector<uint8_t> emptyFlacFile(int sampleRate, int channels, int bits) {
    std::vector<uint8_t> out;
    putText(out, "fLaC");
    out.push_back(0x80);  // the last metadata block, of type STREAMINFO
    putBig(out, kStreamInfoBytes, 3);
    putBig(out, kBlockFrames, 2);  // smallest and largest block
    putBig(out, kBlockFrames, 2);
    putBig(out, 0, 3);  // smallest and largest frame: unknown
    putBig(out, 0, 3);
    // Rate (20 bits), channels - 1 (3), bits - 1 (5), samples (36): none.
    putBig(out, (uint64_t(sampleRate) << 44) | (uint64_t(channels - 1) << 41) | (uint64_t(bits - 1) << 36), 8);
    out.insert(out.end(), 16, 0);  // the MD5 of no samples is not computed: 0 says so
    return out;
}

std::vector<uint8_t> emptyFloatAiffFile(int sampleRate, int channels) {
    std::vector<uint8_t> out;
    putText(out, "FORM");
    putBig(out, 0, 4);  // filled in below
    putText(out, "AIFC");
    putText(out, "FVER");
    putBig(out, 4, 4);
    putBig(out, kAifcVersion, 4);
    putText(out, "COMM");
    putBig(out, 24, 4);
    putBig(out, static_cast<uint64_t>(channels), 2);
    putBig(out, 0, 4);   // frames
    putBig(out, 32, 2);  // bits
    putExtended(out, static_cast<uint64_t>(sampleRate));
    putText(out, "FL32");
    putBig(out, 0, 2);  // an empty name, padded to even
    putText(out, "SSND");
    putBig(out, 8, 4);
    putBig(out, 0, 4);  // offset
    putBig(out, 0, 4);  // block size
    const uint64_t size = out.size() - 8;
    for (int i = 0; i < 4; ++i) out[4 + i] = static_cast<uint8_t>(size >> (24 - 8 * i));
    return out;
}
