// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
#include "output_format.h"

#include <sndfile.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <optional>
#include <sstream>

#include "host_error.h"
#include "text_case.h"

namespace {

struct TypeName {
    const char* word;
    FileType type;
    const char* shown;
};
const TypeName kTypes[] = {{"wav", FileType::Wav, "WAV"},
                           {"flac", FileType::Flac, "FLAC"},
                           {"ogg", FileType::Ogg, "Ogg Vorbis"},
                           {"aiff", FileType::Aiff, "AIFF"},
                           {"aif", FileType::Aiff, "AIFF"}};

struct SampleName {
    const char* word;
    SampleFormat samples;
    const char* shown;
};
const SampleName kSamples[] = {{"float", SampleFormat::Float32, "32-bit float"},
                               {"pcm16", SampleFormat::Pcm16, "16-bit"},
                               {"pcm24", SampleFormat::Pcm24, "24-bit"}};

std::optional<FileType> typeNamed(const std::string& word) {
    for (const TypeName& t : kTypes)
        if (word == t.word) return t.type;
    return std::nullopt;
}

std::optional<SampleFormat> samplesNamed(const std::string& word) {
    for (const SampleName& s : kSamples)
        if (word == s.word) return s.samples;
    return std::nullopt;
}

SampleFormat defaultSamples(FileType type) {
    if (type == FileType::Flac) return SampleFormat::Pcm24;
    if (type == FileType::Ogg) return SampleFormat::Vorbis;
    return SampleFormat::Float32;
}

// AIFF's sizes are 32 bits; its header before the samples (FORM, FVER,
// COMM, the head of SSND) takes far less than this.
constexpr int64_t kAiffHeaderAllowance = 4096;

}  // namespace

int64_t OutputFormat::maxStereoFrames() const {
    if (type != FileType::Aiff) return -1;
    return (int64_t(0xFFFFFFFF) - kAiffHeaderAllowance) / (2 * bytesPerSample());
}

int OutputFormat::libsndfileFormat() const {
    const int major = type == FileType::Flac   ? SF_FORMAT_FLAC
                      : type == FileType::Ogg  ? SF_FORMAT_OGG
                      : type == FileType::Aiff ? SF_FORMAT_AIFF
                                               : SF_FORMAT_WAV;
    const int minor = samples == SampleFormat::Pcm16    ? SF_FORMAT_PCM_16
                      : samples == SampleFormat::Pcm24  ? SF_FORMAT_PCM_24
                      : samples == SampleFormat::Vorbis ? SF_FORMAT_VORBIS
                                                        : SF_FORMAT_FLOAT;
    return major | minor;
}

std::string OutputFormat::describe() const {
    std::string text;
    for (const TypeName& t : kTypes)
        if (t.type == type) {
            text = t.shown;
            break;
        }
    for (const SampleName& s : kSamples)
        if (s.samples == samples) text += std::string(", ") + s.shown;
    return text;
}

OutputFormat chooseOutputFormat(const std::string& out, const std::string& formatOption) {
    std::optional<FileType> type;
    std::optional<SampleFormat> samples;
    std::istringstream words(lowerCase(formatOption));
    for (std::string word; std::getline(words, word, ',');) {
        if (auto named = typeNamed(word); named && !type)
            type = named;
        else if (auto encoding = samplesNamed(word); encoding && !samples)
            samples = encoding;
        else
            throw HostError("unknown --format '" + formatOption +
                            "': use a type (wav, flac, ogg, aiff), a sample format (float, pcm16, pcm24) or both, "
                            "e.g. flac,pcm16");
    }
    if (!type) {
        const std::string extension = out == "-" ? "" : lowerCase(std::filesystem::path(out).extension().string());
        if (extension.empty())
            type = FileType::Wav;
        else if (!(type = typeNamed(extension.substr(1))))
            throw HostError("cannot write " + out + ": unknown extension '" + extension +
                            "'; use .wav, .flac, .ogg or .aiff, or name the type with --format");
    }
    OutputFormat format{*type, samples.value_or(defaultSamples(*type))};
    if (format.type == FileType::Flac && format.samples == SampleFormat::Float32)
        throw HostError("FLAC holds no float samples: use --format pcm16 or pcm24");
    if (format.type == FileType::Ogg && samples)
        throw HostError("Ogg Vorbis has no sample format to choose: leave pcm16, pcm24 and float out");
    return format;
}
