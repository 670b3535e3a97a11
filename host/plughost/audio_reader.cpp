// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
#include "audio_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "declared_length.h"
#include "host_error.h"
#include "pipe_spool.h"

namespace fs = std::filesystem;

namespace {
// A header length from here up means "until the end" (libsndfile's streams).
constexpr int64_t kUnknownLength = int64_t(1) << 62;
// Samples decoded at a time: a file of many channels is read in fewer frames
// per call, so the buffer stays this size whatever the block or channels.
constexpr int64_t kPieceSamples = 65536;
}  // namespace

AudioReader::AudioReader(const std::string& name) : path(name) {
    try {
        open();
    } catch (...) {  // no destructor runs for an object never made
        if (file) sf_close(file);
        if (ownedFd >= 0) close(ownedFd);
        throw;
    }
}

void AudioReader::open() {
    const std::string what = path == "-" ? std::string("standard input") : path;
    int fd = STDIN_FILENO;
    if (path != "-") {
        std::error_code error;
        if (!fs::exists(path, error)) throw fileError(path + ": no such file");
        if (fs::is_directory(path, error)) throw fileError(path + ": is a folder, not an audio file");
        fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) throw fileError(path + ": cannot read it: " + std::strerror(errno));
        ownedFd = fd;
    }
    struct stat input {};
    const bool stream = fstat(fd, &input) == 0 && !S_ISREG(input.st_mode);
    if (S_ISFIFO(input.st_mode) && pipeStartsWith(fd, "fLaC")) {
        const int spool = spoolToTemporaryFile(fd, what);
        if (ownedFd >= 0) close(ownedFd);
        ownedFd = fd = spool;
    }
    // A file is held to what its header claims, and one that ends before
    // it is refused before anything is rendered (or libsndfile, which
    // refuses some such files itself, says less): it is most often a copy or
    // download cut short. A stream's header cannot know its length (streamed
    // WAV says 0xFFFFFFFF bytes): it lasts until it ends.
    const DeclaredLength declared = stream ? DeclaredLength{} : declaredLength(fd);
    const int64_t held = heldFrames(declared, static_cast<uint64_t>(input.st_size));
    if (held >= 0 && held < declared.frames) throw endsEarly(held, declared.frames);
    file = sf_open_fd(fd, SFM_READ, &info, SF_FALSE);
    if (file == nullptr) throw fileError(what + ": cannot read it as audio: " + sf_strerror(nullptr));
    if (info.channels < 1 || info.samplerate < 1)
        throw fileError(path + ": unsupported audio format (no channels or no sample rate)");
    if (stream) return;
    if (info.frames >= 0 && info.frames < kUnknownLength) claimed = info.frames;
    // Where the sizes alone cannot tell (compressed samples), libsndfile's count.
    if (claimed >= 0 && declared.frames > claimed) throw endsEarly(claimed, declared.frames);
}

HostError AudioReader::endsEarly(int64_t held, int64_t declared) const {
    return fileError((path == "-" ? std::string("standard input") : path) + ": the file ends early (" +
                     std::to_string(held) + " of the " + std::to_string(declared) + " frames its header claims)");
}

AudioReader::~AudioReader() {
    if (file) sf_close(file);
    if (ownedFd >= 0) close(ownedFd);
}

int64_t AudioReader::read(float* left, float* right, int64_t frames) {
    frames = std::min(frames, std::max<int64_t>(1, kPieceSamples / info.channels));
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
