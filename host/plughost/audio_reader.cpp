// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
#include "audio_reader.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "host_error.h"

namespace fs = std::filesystem;

namespace {
// A header length from here up means "until the end" (libsndfile's streams).
constexpr int64_t kUnknownLength = int64_t(1) << 62;
}  // namespace

AudioReader::AudioReader(const std::string& name) : path(name) {
    if (path == "-") {
        file = sf_open_fd(STDIN_FILENO, SFM_READ, &info, SF_FALSE);
        if (file == nullptr)
            throw fileError("standard input: cannot read it as audio: " + std::string(sf_strerror(nullptr)));
    } else {
        std::error_code error;
        if (!fs::exists(path, error)) throw fileError(path + ": no such file");
        if (fs::is_directory(path, error)) throw fileError(path + ": is a folder, not an audio file");
        file = sf_open(path.c_str(), SFM_READ, &info);
        if (file == nullptr) throw fileError(path + ": cannot read it as audio: " + sf_strerror(nullptr));
    }
    if (info.channels < 1 || info.samplerate < 1) {
        sf_close(file);
        file = nullptr;
        throw fileError(path + ": unsupported audio format (no channels or no sample rate)");
    }
    // A stream's header cannot know its length (streamed WAV says 0xFFFFFFFF
    // bytes): it lasts until it ends. Files are held to what they claim.
    struct stat input {};
    const bool stream =
        (path == "-" ? fstat(STDIN_FILENO, &input) : stat(path.c_str(), &input)) == 0 && !S_ISREG(input.st_mode);
    if (!stream && info.frames >= 0 && info.frames < kUnknownLength) claimed = info.frames;
}

AudioReader::~AudioReader() {
    if (file) sf_close(file);
}

int64_t AudioReader::read(float* left, float* right, int64_t frames) {
    interleaved.resize(static_cast<size_t>(frames) * static_cast<size_t>(info.channels));
    const sf_count_t got = sf_readf_float(file, interleaved.data(), frames);
    if (got < 0 || (got == 0 && sf_error(file) != SF_ERR_NO_ERROR))
        throw fileError(path + ": cannot decode it: " + sf_strerror(file));
    for (sf_count_t i = 0; i < got; ++i) {
        const float* frame = &interleaved[static_cast<size_t>(i) * static_cast<size_t>(info.channels)];
        left[i] = frame[0];
        right[i] = info.channels > 1 ? frame[1] : frame[0];
    }
    delivered += got;
    return got;
}

void AudioReader::checkComplete() const {
    if (claimed >= 0 && delivered < claimed)
        throw fileError((path == "-" ? std::string("standard input") : path) + ": the file ends early (" +
                        std::to_string(delivered) + " of the " + std::to_string(claimed) +
                        " frames its header claims) or cannot be decoded");
}

std::string AudioReader::channelNote() const {
    if (info.channels <= 2) return "";
    return "the input has " + std::to_string(info.channels) + " channels: channels 3 and up are left out";
}
