// Audio files through libsndfile: any readable file in, WAV out. Output is
// written to a temporary file beside the target and renamed at the end, so a
// failure never leaves a partial file.
#pragma once

#include <string>

#include "plugin_instance.h"

struct AudioClip {
    StereoBuffer audio;  // a mono file is copied to both sides
    int sampleRate = 0;
    int channels = 0;    // of the file
};

enum class SampleFormat { Float32, Pcm16, Pcm24 };

// "float", "pcm16" or "pcm24"; throws HostError otherwise.
SampleFormat parseSampleFormat(const std::string& name);

// Throws HostError for a missing, unreadable or unsupported file.
AudioClip readAudioFile(const std::string& path);

// Writes a two-channel WAV file; throws HostError.
void writeWavFile(const std::string& path, const StereoBuffer& audio, int sampleRate,
                  SampleFormat format = SampleFormat::Float32);

// Writes `contents` to `path` through a temporary file and a rename.
void writeTextFile(const std::string& path, const std::string& contents);

// A temporary name beside `path`, for writers that rename into place.
std::string temporarySibling(const std::string& path);
