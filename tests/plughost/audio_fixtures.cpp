// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
#include "audio_fixtures.h"

#include <sndfile.h>

#include <stdexcept>
#include <vector>

#include "plughost_run.h"

void writeWithLibsndfile(const std::string& path, int format, size_t frames, int rate) {
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = 2;
    info.format = format;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (file == nullptr) throw std::runtime_error("cannot write " + path + ": " + sf_strerror(nullptr));
    const StereoBuffer audio = rampSignal(frames);
    std::vector<float> interleaved;
    for (size_t i = 0; i < frames; ++i) {
        interleaved.push_back(audio.left[i]);
        interleaved.push_back(audio.right[i]);
    }
    sf_writef_float(file, interleaved.data(), static_cast<sf_count_t>(frames));
    sf_close(file);
}

Opened openWithLibsndfile(const std::string& path) {
    Opened result;
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (file == nullptr) return result;
    result.ok = true;
    result.format = info.format;
    result.rate = info.samplerate;
    result.channels = info.channels;
    std::vector<float> block(4096 * static_cast<size_t>(info.channels));
    for (sf_count_t got; (got = sf_readf_float(file, block.data(), 4096)) > 0;) result.frames += got;
    sf_close(file);
    return result;
}

uint64_t numberAt(const std::string& bytes, size_t at, int width, bool bigEndian) {
    uint64_t value = 0;
    for (int i = 0; i < width; ++i) {
        const int index = bigEndian ? i : width - 1 - i;
        value = (value << 8) | static_cast<uint8_t>(bytes.at(at + static_cast<size_t>(index)));
    }
    return value;
}

void putNumberAt(std::string& bytes, size_t at, uint64_t value, int width, bool bigEndian) {
    for (int i = 0; i < width; ++i) {
        const int index = bigEndian ? width - 1 - i : i;
        bytes.at(at + static_cast<size_t>(index)) = static_cast<char>(value >> (8 * i));
    }
}
