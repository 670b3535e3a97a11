// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
#include "declared_length.h"

#include <unistd.h>

#include <cstring>

namespace {

// Sizes from here up are what streaming writers put where they cannot know.
constexpr uint64_t kPlaceholderBytes = 0x7FFFF000;
// A header's chunks are walked this far at most.
constexpr int kMaxChunks = 1000;

bool readAt(int fd, uint64_t offset, void* data, size_t size) {
    return pread(fd, data, size, static_cast<off_t>(offset)) == static_cast<ssize_t>(size);
}

uint64_t little(const uint8_t* p, int bytes) {
    uint64_t value = 0;
    for (int i = bytes - 1; i >= 0; --i) value = (value << 8) | p[i];
    return value;
}

uint64_t big(const uint8_t* p, int bytes) {
    uint64_t value = 0;
    for (int i = 0; i < bytes; ++i) value = (value << 8) | p[i];
    return value;
}

int64_t riffFrames(int fd, bool rf64) {
    uint64_t blockAlign = 0, rf64DataBytes = 0, dataBytes = 0;
    bool haveData = false;
    uint64_t at = 12;
    for (int chunk = 0; chunk < kMaxChunks && !haveData; ++chunk) {
        uint8_t head[8];
        if (!readAt(fd, at, head, 8)) return -1;
        const uint64_t size = little(head + 4, 4);
        uint8_t body[28] = {};
        if (std::memcmp(head, "fmt ", 4) == 0) {
            if (size < 16 || !readAt(fd, at + 8, body, 16)) return -1;
            blockAlign = little(body + 12, 2);
        } else if (std::memcmp(head, "ds64", 4) == 0) {
            if (size < 24 || !readAt(fd, at + 8, body, 24)) return -1;
            rf64DataBytes = little(body + 8, 8);
        } else if (std::memcmp(head, "data", 4) == 0) {
            dataBytes = rf64 && size == 0xFFFFFFFF ? rf64DataBytes : size;
            haveData = true;
        }
        at += 8 + size + (size & 1);
    }
    if (!haveData || blockAlign == 0) return -1;
    if (!rf64 && dataBytes >= kPlaceholderBytes) return -1;
    return static_cast<int64_t>(dataBytes / blockAlign);
}

int64_t aiffFrames(int fd) {
    uint64_t at = 12;
    for (int chunk = 0; chunk < kMaxChunks; ++chunk) {
        uint8_t head[8];
        if (!readAt(fd, at, head, 8)) return -1;
        const uint64_t size = big(head + 4, 4);
        if (std::memcmp(head, "COMM", 4) == 0) {
            uint8_t body[8];
            if (size < 8 || !readAt(fd, at + 8, body, 8)) return -1;
            const uint64_t channels = big(body, 2), frames = big(body + 2, 4), bits = big(body + 6, 2);
            if (frames * channels * ((bits + 7) / 8) >= kPlaceholderBytes) return -1;
            return static_cast<int64_t>(frames);
        }
        at += 8 + size + (size & 1);
    }
    return -1;
}

}  // namespace

int64_t declaredFrames(int fd) {
    uint8_t head[12];
    if (!readAt(fd, 0, head, 12)) return -1;
    const bool riff = std::memcmp(head, "RIFF", 4) == 0,
               rf64 = std::memcmp(head, "RF64", 4) == 0 || std::memcmp(head, "BW64", 4) == 0;
    if ((riff || rf64) && std::memcmp(head + 8, "WAVE", 4) == 0) return riffFrames(fd, rf64);
    if (std::memcmp(head, "FORM", 4) == 0 &&
        (std::memcmp(head + 8, "AIFF", 4) == 0 || std::memcmp(head + 8, "AIFC", 4) == 0))
        return aiffFrames(fd);
    return -1;
}
