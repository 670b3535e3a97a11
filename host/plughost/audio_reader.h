// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// Reads an audio file (any type libsndfile reads; "-" is standard input)
// block by block as a stereo signal: a mono file feeds both sides and channels
// beyond two are left out. Nothing is sized by the header's length or the
// block asked for: samples are decoded a fixed number at a time (fewer frames
// per call for a file of many channels). A file that holds less than
// its header claims is refused when opened (see declared_length.h); a FLAC
// stream on a pipe is read through a temporary file (see pipe_spool.h).
#pragma once

#include <sndfile.h>

#include <cstdint>
#include <string>
#include <vector>

#include "host_error.h"

class AudioReader {
public:
    // Throws HostError (input/output) for a missing, unreadable or
    // unsupported file.
    explicit AudioReader(const std::string& path);
    ~AudioReader();
    AudioReader(const AudioReader&) = delete;
    AudioReader& operator=(const AudioReader&) = delete;

    int sampleRate() const { return info.samplerate; }
    int channels() const { return info.channels; }
    // The length the header claims; -1 when it does not say (a stream).
    int64_t claimedFrames() const { return claimed; }
    // Up to `frames` frames into left and right (perhaps fewer before the
    // end); 0 at the end. Throws HostError when the data cannot be decoded.
    int64_t read(float* left, float* right, int64_t frames);
    // Throws HostError when the file ended before the length it claimed.
    void checkComplete() const;
    // A note when channels are left out; empty otherwise.
    std::string channelNote() const;

private:
    void open();
    HostError endsEarly(int64_t held, int64_t declared) const;

    std::string path;
    SF_INFO info{};
    SNDFILE* file = nullptr;
    int ownedFd = -1;  // the file we opened (or the FLAC spool), closed after libsndfile
    int64_t claimed = -1;
    int64_t delivered = 0;
    std::vector<float> interleaved;
};
