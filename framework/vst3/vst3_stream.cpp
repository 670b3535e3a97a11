// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
#include "vst3_stream.h"

#include <algorithm>

bool readWholeStream(v3_bstream** stream, std::vector<uint8_t>& bytes, size_t limit) {
    bytes.clear();
    if (stream == nullptr || *stream == nullptr) return false;
    constexpr int32_t kChunk = 4096;
    uint8_t chunk[kChunk];
    for (;;) {
        int32_t got = 0;
        // Through the stream's own table: its first three slots are FUnknown's.
        const v3_result result = v3_cpp_obj(stream)->read(stream, chunk, kChunk, &got);
        if (result != V3_OK || got < 0 || got > kChunk) return false;
        if (got == 0) return true;
        if (bytes.size() + static_cast<size_t>(got) > limit) return false;
        bytes.insert(bytes.end(), chunk, chunk + got);
    }
}

bool writeWholeStream(v3_bstream** stream, const std::vector<uint8_t>& bytes) {
    if (stream == nullptr || *stream == nullptr) return false;
    size_t done = 0;
    while (done < bytes.size()) {
        const auto size = static_cast<int32_t>(std::min<size_t>(bytes.size() - done, 1 << 20));
        int32_t written = 0;
        // The format's write takes a mutable pointer; it only reads through it.
        auto* part = const_cast<uint8_t*>(bytes.data() + done);
        if (v3_cpp_obj(stream)->write(stream, part, size, &written) != V3_OK || written <= 0) return false;
        done += static_cast<size_t>(std::min(written, size));
    }
    return true;
}
