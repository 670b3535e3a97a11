// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// Audio files for the input and output tests: written by libsndfile in any
// of its types, opened by it to see what it finds, and numbers read from or
// patched into a file's bytes (to make a header claim what a test needs).
#pragma once

#include <cstdint>
#include <string>

// Writes `frames` frames of the stereo ramp (rampSignal) in libsndfile's
// `format` at `rate`; throws std::runtime_error when it cannot.
void writeWithLibsndfile(const std::string& path, int format, size_t frames, int rate = 44100);

// What libsndfile finds in the file: its format, rate and channels, and how
// many frames it actually reads (the header's count may say "unknown").
struct Opened {
    bool ok = false;
    int format = 0, rate = 0, channels = 0;
    int64_t frames = 0;
};
Opened openWithLibsndfile(const std::string& path);

// An unsigned number of `width` bytes at `at`, in either byte order.
uint64_t numberAt(const std::string& bytes, size_t at, int width, bool bigEndian = false);
void putNumberAt(std::string& bytes, size_t at, uint64_t value, int width, bool bigEndian = false);
