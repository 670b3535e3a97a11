// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// The file type and sample encoding of a rendering: the type from OUT's
// extension (.wav, .flac, .ogg, .aiff/.aif; none means WAV) unless --format
// names one, the encoding from --format or the type's default (float for WAV
// and AIFF, 24-bit for FLAC, Vorbis for Ogg). --format takes words separated
// by commas: a type, an encoding or both ("flac", "pcm16", "aiff,pcm24").
#pragma once

#include <cstdint>
#include <string>

enum class FileType { Wav, Flac, Ogg, Aiff };
enum class SampleFormat { Float32, Pcm16, Pcm24, Vorbis };

struct OutputFormat {
    FileType type = FileType::Wav;
    SampleFormat samples = SampleFormat::Float32;

    bool isInteger() const { return samples == SampleFormat::Pcm16 || samples == SampleFormat::Pcm24; }
    int integerBits() const { return samples == SampleFormat::Pcm16 ? 16 : 24; }
    int bytesPerSample() const { return samples == SampleFormat::Pcm16 ? 2 : samples == SampleFormat::Pcm24 ? 3 : 4; }
    // The most stereo frames a file of this type holds; -1: no limit that a
    // rendering could reach (RF64 takes over from WAV at 4 GiB).
    int64_t maxStereoFrames() const;
    int libsndfileFormat() const;
    std::string describe() const;  // "FLAC, 24-bit", for messages
};

// Throws HostError for an unknown word or extension, or a pair the type
// cannot hold (float FLAC, PCM Ogg).
OutputFormat chooseOutputFormat(const std::string& out, const std::string& formatOption);
