// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
#include "vst3_text.h"

namespace {

constexpr uint32_t kReplacement = 0xFFFD;

// The code point starting at text[i]; i moves past it.
uint32_t decodeUtf8(const unsigned char* text, int& i) {
    const uint32_t lead = text[i++];
    if (lead < 0x80) return lead;
    int more = lead < 0xC2 ? -1 : lead < 0xE0 ? 1 : lead < 0xF0 ? 2 : lead < 0xF5 ? 3 : -1;
    if (more < 0) return kReplacement;
    uint32_t point = lead & (0x3F >> more);
    for (; more > 0; --more) {
        if ((text[i] & 0xC0) != 0x80) return kReplacement;  // also stops at the NUL
        point = (point << 6) | (text[i++] & 0x3F);
    }
    return point;
}

}  // namespace

void copyToUtf16(int16_t* dst, int capacity, const char* src) {
    if (dst == nullptr || capacity < 1) return;
    const auto* text = reinterpret_cast<const unsigned char*>(src != nullptr ? src : "");
    int used = 0;
    for (int i = 0; text[i] != '\0';) {
        const uint32_t point = decodeUtf8(text, i);
        if (point >= 0x10000) {
            if (used + 2 > capacity - 1) break;
            const uint32_t above = point - 0x10000;
            dst[used++] = static_cast<int16_t>(0xD800 + (above >> 10));
            dst[used++] = static_cast<int16_t>(0xDC00 + (above & 0x3FF));
        } else {
            if (used + 1 > capacity - 1) break;
            dst[used++] = static_cast<int16_t>(point);
        }
    }
    dst[used] = 0;
}

void copyFromUtf16(char* dst, int capacity, const int16_t* src, int sourceCapacity) {
    if (dst == nullptr || capacity < 1) return;
    int used = 0;
    for (int i = 0; src != nullptr && i < sourceCapacity && src[i] != 0; ++i) {
        uint32_t point = static_cast<uint16_t>(src[i]);
        if (point >= 0xD800 && point < 0xDC00 && i + 1 < sourceCapacity) {
            const uint32_t low = static_cast<uint16_t>(src[i + 1]);
            if (low >= 0xDC00 && low < 0xE000) {
                point = 0x10000 + ((point - 0xD800) << 10) + (low - 0xDC00);
                ++i;
            }
        }
        if (point >= 0xD800 && point < 0xE000) point = kReplacement;
        unsigned char bytes[4];
        int length = 0;
        if (point < 0x80) {
            bytes[length++] = static_cast<unsigned char>(point);
        } else if (point < 0x800) {
            bytes[length++] = static_cast<unsigned char>(0xC0 | (point >> 6));
            bytes[length++] = static_cast<unsigned char>(0x80 | (point & 0x3F));
        } else if (point < 0x10000) {
            bytes[length++] = static_cast<unsigned char>(0xE0 | (point >> 12));
            bytes[length++] = static_cast<unsigned char>(0x80 | ((point >> 6) & 0x3F));
            bytes[length++] = static_cast<unsigned char>(0x80 | (point & 0x3F));
        } else {
            bytes[length++] = static_cast<unsigned char>(0xF0 | (point >> 18));
            bytes[length++] = static_cast<unsigned char>(0x80 | ((point >> 12) & 0x3F));
            bytes[length++] = static_cast<unsigned char>(0x80 | ((point >> 6) & 0x3F));
            bytes[length++] = static_cast<unsigned char>(0x80 | (point & 0x3F));
        }
        if (used + length > capacity - 1) break;
        for (int b = 0; b < length; ++b) dst[used++] = static_cast<char>(bytes[b]);
    }
    dst[used] = '\0';
}
