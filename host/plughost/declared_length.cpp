// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
#include "declared_length.h"

#include <unistd.h>

#include <cstring>

namespace {

// A header's chunks are walked this far at most.
constexpr int kMaxChunks = 1000;
constexpr uint64_t kUnknown32 = 0xFFFFFFFF;
constexpr uint64_t kUnknown64 = ~uint64_t(0);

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

int64_t framesOf(uint64_t dataBytes, uint64_t frameBytes) {
    if (frameBytes == 0) return -1;
    return static_cast<int64_t>(dataBytes / frameBytes);
}

// WAV (RIFF, or RIFX with big-endian numbers) and RF64/BW64, whose data size
// is in the ds64 chunk when the data chunk's own says 0xFFFFFFFF. Chunks of
// an odd size are followed by a pad byte.
int64_t riffFrames(int fd, bool rf64, bool bigEndian) {
    const auto number = [bigEndian](const uint8_t* p, int bytes) {
        return bigEndian ? big(p, bytes) : little(p, bytes);
    };
    uint64_t blockAlign = 0, rf64DataBytes = kUnknown64;
    uint64_t at = 12;
    for (int chunk = 0; chunk < kMaxChunks; ++chunk) {
        uint8_t head[8];
        if (!readAt(fd, at, head, 8)) return -1;
        const uint64_t size = number(head + 4, 4);
        uint8_t body[16] = {};
        if (std::memcmp(head, "fmt ", 4) == 0) {
            if (size < 16 || !readAt(fd, at + 8, body, 16)) return -1;
            blockAlign = number(body + 12, 2);
        } else if (std::memcmp(head, "ds64", 4) == 0) {
            if (size < 24 || !readAt(fd, at + 8, body, 16)) return -1;
            rf64DataBytes = little(body + 8, 8);
        } else if (std::memcmp(head, "data", 4) == 0) {
            // 0xFFFFFFFF: a stream's "until the end", or RF64's "see ds64".
            if (size != kUnknown32) return framesOf(size, blockAlign);
            if (!rf64 || rf64DataBytes == kUnknown64) return -1;
            return framesOf(rf64DataBytes, blockAlign);
        }
        at += 8 + size + (size & 1);
    }
    return -1;
}

// Wave64: 16-byte GUIDs naming the chunks, 64-bit sizes that count the
// chunk's own 24-byte head, each chunk starting on 8 bytes.
const uint8_t kWave64Tail[12] = {0xF3, 0xAC, 0xD3, 0x11, 0x8C, 0xD1, 0x00, 0xC0, 0x4F, 0x8E, 0xDB, 0x8A};
const uint8_t kWave64Riff[16] = {'r', 'i', 'f', 'f', 0x2E, 0x91, 0xCF, 0x11, 0xA5, 0xD6, 0x28, 0xDB, 0x04, 0xC1, 0, 0};

bool isWave64Chunk(const uint8_t* guid, const char* name) {
    return std::memcmp(guid, name, 4) == 0 && std::memcmp(guid + 4, kWave64Tail, 12) == 0;
}

int64_t wave64Frames(int fd) {
    uint64_t blockAlign = 0;
    uint64_t at = 40;
    for (int chunk = 0; chunk < kMaxChunks; ++chunk) {
        uint8_t head[24];
        if (!readAt(fd, at, head, 24)) return -1;
        const uint64_t size = little(head + 16, 8);
        if (size < 24) return -1;
        if (isWave64Chunk(head, "fmt ")) {
            uint8_t body[16];
            if (size < 24 + 16 || !readAt(fd, at + 24, body, 16)) return -1;
            blockAlign = little(body + 12, 2);
        } else if (isWave64Chunk(head, "data")) {
            return framesOf(size - 24, blockAlign);
        }
        if (size > kUnknown64 - at - 7) return -1;
        at += (size + 7) & ~uint64_t(7);
    }
    return -1;
}

// AIFF and AIFC: COMM counts the frames itself; the format has no "until
// the end".
int64_t aiffFrames(int fd) {
    uint64_t at = 12;
    for (int chunk = 0; chunk < kMaxChunks; ++chunk) {
        uint8_t head[8];
        if (!readAt(fd, at, head, 8)) return -1;
        const uint64_t size = big(head + 4, 4);
        if (std::memcmp(head, "COMM", 4) == 0) {
            uint8_t body[6];
            if (size < 8 || !readAt(fd, at + 8, body, 6)) return -1;
            return static_cast<int64_t>(big(body + 2, 4));
        }
        at += 8 + size + (size & 1);
    }
    return -1;
}

// CAF: 64-bit big-endian sizes; the data chunk (after a 4-byte edit count)
// may say -1, "until the end". Only constant-size packets are counted here.
int64_t cafFrames(int fd) {
    uint64_t bytesPerPacket = 0, framesPerPacket = 0;
    uint64_t at = 8;
    for (int chunk = 0; chunk < kMaxChunks; ++chunk) {
        uint8_t head[12];
        if (!readAt(fd, at, head, 12)) return -1;
        const uint64_t size = big(head + 4, 8);
        if (std::memcmp(head, "desc", 4) == 0) {
            uint8_t body[32];
            if (size < 32 || !readAt(fd, at + 12, body, 32)) return -1;
            bytesPerPacket = big(body + 16, 4);
            framesPerPacket = big(body + 20, 4);
        } else if (std::memcmp(head, "data", 4) == 0) {
            if (size == kUnknown64 || size < 4 || framesPerPacket == 0) return -1;
            const int64_t packets = framesOf(size - 4, bytesPerPacket);
            return packets < 0 ? -1 : packets * static_cast<int64_t>(framesPerPacket);
        }
        if (size > kUnknown64 - at - 12) return -1;
        at += 12 + size;
    }
    return -1;
}

// Sun/NeXT AU, either byte order: a data size of 0xFFFFFFFF is "unknown".
int64_t auFrames(int fd, bool bigEndian) {
    uint8_t head[24];
    if (!readAt(fd, 0, head, 24)) return -1;
    const auto number = [&](int at) { return bigEndian ? big(head + at, 4) : little(head + at, 4); };
    const uint64_t size = number(8), encoding = number(12), channels = number(20);
    if (size == kUnknown32) return -1;
    const uint64_t sampleBytes = encoding == 1 || encoding == 2 || encoding == 27 ? 1
                                 : encoding == 3                                  ? 2
                                 : encoding == 4                                  ? 3
                                 : encoding == 5 || encoding == 6                 ? 4
                                 : encoding == 7                                  ? 8
                                                                                  : 0;
    return framesOf(size, sampleBytes * channels);
}

}  // namespace

int64_t declaredFrames(int fd) {
    uint8_t head[16];
    if (!readAt(fd, 0, head, 16)) return -1;
    const auto is = [&](const char* mark, int at = 0) { return std::memcmp(head + at, mark, 4) == 0; };
    const bool wave = is("WAVE", 8);
    if ((is("RIFF") || is("RIFX")) && wave) return riffFrames(fd, false, is("RIFX"));
    if ((is("RF64") || is("BW64")) && wave) return riffFrames(fd, true, false);
    if (std::memcmp(head, kWave64Riff, 16) == 0) return wave64Frames(fd);
    if (is("FORM") && (is("AIFF", 8) || is("AIFC", 8))) return aiffFrames(fd);
    if (is("caff")) return cafFrames(fd);
    if (is(".snd") || is("dns.")) return auFrames(fd, is(".snd"));
    return -1;
}
