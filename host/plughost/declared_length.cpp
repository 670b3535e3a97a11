// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
#include "declared_length.h"

#include <unistd.h>

#include <algorithm>
#include <cstdint>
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

// `frameBytes` 0: the samples are not of a constant size per frame.
DeclaredLength claim(uint64_t dataBytes, uint64_t blockBytes, uint64_t dataOffset, bool constantFrames) {
    DeclaredLength length;
    if (blockBytes == 0 || dataBytes / blockBytes > uint64_t(INT64_MAX)) return length;
    length.frames = static_cast<int64_t>(dataBytes / blockBytes);
    length.dataOffset = dataOffset;
    length.frameBytes = constantFrames ? blockBytes : 0;
    return length;
}

// WAVE_FORMAT_ tags whose block is one frame: PCM, float, A-law, mu-law and
// the extensible form (whose subformat is one of those for what we read).
bool framesAreBlocks(uint64_t tag) { return tag == 1 || tag == 3 || tag == 6 || tag == 7 || tag == 0xFFFE; }

// WAV (RIFF, or RIFX with big-endian numbers) and RF64/BW64, whose data size
// is in the ds64 chunk when the data chunk's own says 0xFFFFFFFF. Chunks of
// an odd size are followed by a pad byte.
DeclaredLength riffLength(int fd, bool rf64, bool bigEndian) {
    const auto number = [bigEndian](const uint8_t* p, int bytes) {
        return bigEndian ? big(p, bytes) : little(p, bytes);
    };
    uint64_t blockAlign = 0, tag = 0, rf64DataBytes = kUnknown64;
    uint64_t at = 12;
    for (int chunk = 0; chunk < kMaxChunks; ++chunk) {
        uint8_t head[8];
        if (!readAt(fd, at, head, 8)) return {};
        const uint64_t size = number(head + 4, 4);
        uint8_t body[16] = {};
        if (std::memcmp(head, "fmt ", 4) == 0) {
            if (size < 16 || !readAt(fd, at + 8, body, 16)) return {};
            tag = number(body, 2);
            blockAlign = number(body + 12, 2);
        } else if (std::memcmp(head, "ds64", 4) == 0) {
            if (size < 24 || !readAt(fd, at + 8, body, 16)) return {};
            rf64DataBytes = little(body + 8, 8);
        } else if (std::memcmp(head, "data", 4) == 0) {
            // 0xFFFFFFFF: a stream's "until the end", or RF64's "see ds64".
            const uint64_t bytes = size != kUnknown32 ? size : rf64 ? rf64DataBytes : kUnknown64;
            if (bytes == kUnknown64) return {};
            return claim(bytes, blockAlign, at + 8, framesAreBlocks(tag));
        }
        at += 8 + size + (size & 1);
    }
    return {};
}

// Wave64: 16-byte GUIDs naming the chunks, 64-bit sizes that count the
// chunk's own 24-byte head, each chunk starting on 8 bytes.
const uint8_t kWave64Tail[12] = {0xF3, 0xAC, 0xD3, 0x11, 0x8C, 0xD1, 0x00, 0xC0, 0x4F, 0x8E, 0xDB, 0x8A};
const uint8_t kWave64Riff[16] = {'r', 'i', 'f', 'f', 0x2E, 0x91, 0xCF, 0x11, 0xA5, 0xD6, 0x28, 0xDB, 0x04, 0xC1, 0, 0};

bool isWave64Chunk(const uint8_t* guid, const char* name) {
    return std::memcmp(guid, name, 4) == 0 && std::memcmp(guid + 4, kWave64Tail, 12) == 0;
}

DeclaredLength wave64Length(int fd) {
    uint64_t blockAlign = 0, tag = 0;
    uint64_t at = 40;
    for (int chunk = 0; chunk < kMaxChunks; ++chunk) {
        uint8_t head[24];
        if (!readAt(fd, at, head, 24)) return {};
        const uint64_t size = little(head + 16, 8);
        if (size < 24) return {};
        if (isWave64Chunk(head, "fmt ")) {
            uint8_t body[16];
            if (size < 24 + 16 || !readAt(fd, at + 24, body, 16)) return {};
            tag = little(body, 2);
            blockAlign = little(body + 12, 2);
        } else if (isWave64Chunk(head, "data")) {
            return claim(size - 24, blockAlign, at + 24, framesAreBlocks(tag));
        }
        if (size > kUnknown64 - at - 7) return {};
        at += (size + 7) & ~uint64_t(7);
    }
    return {};
}

// AIFC compression types whose frames are channels x whole bytes of the
// COMM chunk's sample size.
bool uncompressed(const uint8_t* type) {
    for (const char* name : {"NONE", "sowt", "twos", "raw ", "in24", "in32", "fl32", "FL32", "fl64", "FL64"})
        if (std::memcmp(type, name, 4) == 0) return true;
    return false;
}

// AIFF and AIFC: COMM counts the frames itself; the format has no "until
// the end". The samples start after SSND's offset and block size.
DeclaredLength aiffLength(int fd, bool aifc) {
    DeclaredLength length;
    uint64_t frameBytes = 0;
    uint64_t at = 12;
    for (int chunk = 0; chunk < kMaxChunks; ++chunk) {
        uint8_t head[8];
        if (!readAt(fd, at, head, 8)) return length;
        const uint64_t size = big(head + 4, 4);
        if (std::memcmp(head, "COMM", 4) == 0) {
            uint8_t body[22] = {};
            if (size < 18 || !readAt(fd, at + 8, body, size >= 22 ? 22 : 18)) return {};
            length.frames = static_cast<int64_t>(big(body + 2, 4));
            if (!aifc || (size >= 22 && uncompressed(body + 18)))
                frameBytes = big(body, 2) * ((big(body + 6, 2) + 7) / 8);
        } else if (std::memcmp(head, "SSND", 4) == 0) {
            uint8_t offset[4];
            if (length.frames < 0 || size < 8 || !readAt(fd, at + 8, offset, 4)) return length;
            length.dataOffset = at + 16 + big(offset, 4);
            length.frameBytes = frameBytes;
            return length;
        }
        at += 8 + size + (size & 1);
    }
    return length;
}

// CAF: 64-bit big-endian sizes; the data chunk (after a 4-byte edit count)
// may say -1, "until the end". Only constant-size packets are counted here.
DeclaredLength cafLength(int fd) {
    uint64_t bytesPerPacket = 0, framesPerPacket = 0;
    uint64_t at = 8;
    for (int chunk = 0; chunk < kMaxChunks; ++chunk) {
        uint8_t head[12];
        if (!readAt(fd, at, head, 12)) return {};
        const uint64_t size = big(head + 4, 8);
        if (std::memcmp(head, "desc", 4) == 0) {
            uint8_t body[32];
            if (size < 32 || !readAt(fd, at + 12, body, 32)) return {};
            bytesPerPacket = big(body + 16, 4);
            framesPerPacket = big(body + 20, 4);
        } else if (std::memcmp(head, "data", 4) == 0) {
            if (size == kUnknown64 || size < 4 || framesPerPacket != 1) return {};
            return claim(size - 4, bytesPerPacket, at + 16, true);
        }
        if (size > kUnknown64 - at - 12) return {};
        at += 12 + size;
    }
    return {};
}

// Sun/NeXT AU, either byte order: a data size of 0xFFFFFFFF is "unknown".
DeclaredLength auLength(int fd, bool bigEndian) {
    uint8_t head[24];
    if (!readAt(fd, 0, head, 24)) return {};
    const auto number = [&](int at) { return bigEndian ? big(head + at, 4) : little(head + at, 4); };
    const uint64_t offset = number(4), size = number(8), encoding = number(12), channels = number(20);
    if (size == kUnknown32) return {};
    const uint64_t sampleBytes = encoding == 1 || encoding == 2 || encoding == 27 ? 1
                                 : encoding == 3                                  ? 2
                                 : encoding == 4                                  ? 3
                                 : encoding == 5 || encoding == 6                 ? 4
                                 : encoding == 7                                  ? 8
                                                                                  : 0;
    return claim(size, sampleBytes * channels, offset, true);
}

}  // namespace

DeclaredLength declaredLength(int fd) {
    uint8_t head[16];
    if (!readAt(fd, 0, head, 16)) return {};
    const auto is = [&](const char* mark, int at = 0) { return std::memcmp(head + at, mark, 4) == 0; };
    const bool wave = is("WAVE", 8);
    if ((is("RIFF") || is("RIFX")) && wave) return riffLength(fd, false, is("RIFX"));
    if ((is("RF64") || is("BW64")) && wave) return riffLength(fd, true, false);
    if (std::memcmp(head, kWave64Riff, 16) == 0) return wave64Length(fd);
    if (is("FORM") && (is("AIFF", 8) || is("AIFC", 8))) return aiffLength(fd, is("AIFC", 8));
    if (is("caff")) return cafLength(fd);
    if (is(".snd") || is("dns.")) return auLength(fd, is(".snd"));
    return {};
}

int64_t heldFrames(const DeclaredLength& length, uint64_t fileBytes) {
    if (length.frames < 0 || length.frameBytes == 0) return -1;
    if (fileBytes <= length.dataOffset) return 0;
    return static_cast<int64_t>(
        std::min<uint64_t>((fileBytes - length.dataOffset) / length.frameBytes, static_cast<uint64_t>(length.frames)));
}
