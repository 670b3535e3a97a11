// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// Writes a stereo rendering block by block to an OutputTarget, in the chosen
// type and sample format, converting a fixed number of frames at a time, so
// its memory stays the same whatever the block. WAV becomes RF64 when it
// passes 4 GiB (see wav_stream_header.h); AIFF, which cannot, is refused. Integer
// formats are quantised here (clipping counted, optional dither); samples
// that are not finite are written as 0 and counted. No PEAK chunk is written,
// so the same rendering gives the same bytes.
#pragma once

#include <sndfile.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "output_format.h"
#include "output_target.h"
#include "sample_quantizer.h"

struct WriteReport {
    int64_t frames = 0;
    int64_t clipped = 0;    // samples beyond an integer format's range
    int64_t nonFinite = 0;  // NaN or infinite samples, written as 0
    int64_t firstNonFiniteFrame = -1;
};

class AudioWriter {
public:
    // Throws HostError when the target cannot take this format.
    AudioWriter(OutputTarget& target, int sampleRate, const OutputFormat& format, bool dither = false);
    ~AudioWriter();
    AudioWriter(const AudioWriter&) = delete;
    AudioWriter& operator=(const AudioWriter&) = delete;

    void write(const float* left, const float* right, int64_t frames);  // throws HostError
    // Completes the file and puts it in place; throws HostError.
    void finish();
    const WriteReport& report() const { return written; }

private:
    float checked(float sample, int64_t frame);
    void writePiece(const float* left, const float* right, int64_t frames);
    int wavBits() const;
    // Streamed WAV: the samples as little-endian bytes straight to the target.
    void writeRaw(int64_t frames);
    [[noreturn]] void fail(const std::string& cause);
    // `error`: errno after the failed call; `libraryCode`: libsndfile's code.
    [[noreturn]] void failWrite(int error, int libraryCode);

    OutputTarget& target;
    OutputFormat format;
    int rate;
    SNDFILE* file = nullptr;  // null for WAV, which we write ourselves
    int64_t headerAt = -1;    // where a WAV's header is filled in at the end; -1: never
    std::unique_ptr<SampleQuantizer> quantizer;
    std::vector<float> floats;
    std::vector<int32_t> integers;
    std::vector<uint8_t> bytes;
    WriteReport written;
};

// Throws HostError (input/output) when `frames` of stereo cannot fit in a
// file of `format` (AIFF past 4 GiB), naming OUT and a type that can.
void refuseOverSizeLimit(const OutputFormat& format, const std::string& out, int64_t frames);

// The warnings a finished write deserves (clipping, non-finite samples), one
// line each, without the "plughost: " prefix.
std::vector<std::string> writeWarnings(const WriteReport& report, const OutputFormat& format);
