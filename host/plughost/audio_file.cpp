#include "audio_file.h"

#include <sndfile.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

#include "host_error.h"

namespace fs = std::filesystem;

SampleFormat parseSampleFormat(const std::string& name) {
    if (name == "float") return SampleFormat::Float32;
    if (name == "pcm16") return SampleFormat::Pcm16;
    if (name == "pcm24") return SampleFormat::Pcm24;
    throw HostError("unknown --format '" + name + "': use float, pcm16 or pcm24");
}

AudioClip readAudioFile(const std::string& path) {
    std::error_code error;
    if (!fs::exists(path, error)) throw HostError(path + ": no such file");
    if (fs::is_directory(path, error)) throw HostError(path + ": is a folder, not an audio file");
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (file == nullptr) throw HostError(path + ": cannot read it as audio: " + sf_strerror(nullptr));
    if (info.channels < 1 || info.samplerate < 1) {
        sf_close(file);
        throw HostError(path + ": unsupported audio format (no channels or no sample rate)");
    }
    AudioClip clip;
    clip.sampleRate = info.samplerate;
    clip.channels = info.channels;
    clip.audio = StereoBuffer(static_cast<size_t>(info.frames));
    std::vector<float> interleaved(static_cast<size_t>(info.frames) * info.channels);
    const sf_count_t got = sf_readf_float(file, interleaved.data(), info.frames);
    sf_close(file);
    if (got != info.frames) throw HostError(path + ": the file ends early or cannot be decoded");
    for (sf_count_t i = 0; i < got; ++i) {
        const float* frame = &interleaved[static_cast<size_t>(i) * info.channels];
        clip.audio.left[i] = frame[0];
        clip.audio.right[i] = info.channels > 1 ? frame[1] : frame[0];
    }
    return clip;
}

std::string temporarySibling(const std::string& path) {
    const fs::path target(path);
    return (target.parent_path() / ("." + target.filename().string() + ".partial-" + std::to_string(getpid())))
        .string();
}

void writeWavFile(const std::string& path, const StereoBuffer& audio, int sampleRate, SampleFormat format) {
    SF_INFO info{};
    info.samplerate = sampleRate;
    info.channels = 2;
    info.format = SF_FORMAT_WAV | (format == SampleFormat::Pcm16   ? SF_FORMAT_PCM_16
                                   : format == SampleFormat::Pcm24 ? SF_FORMAT_PCM_24
                                                                   : SF_FORMAT_FLOAT);
    const std::string temporary = temporarySibling(path);
    SNDFILE* file = sf_open(temporary.c_str(), SFM_WRITE, &info);
    if (file == nullptr) throw HostError("cannot write " + path + ": " + sf_strerror(nullptr));
    // Integer formats clip rather than wrap at full scale.
    sf_command(file, SFC_SET_CLIPPING, nullptr, SF_TRUE);
    std::vector<float> interleaved(audio.frames() * 2);
    for (size_t i = 0; i < audio.frames(); ++i) {
        interleaved[2 * i] = audio.left[i];
        interleaved[2 * i + 1] = audio.right[i];
    }
    const sf_count_t wrote = sf_writef_float(file, interleaved.data(), static_cast<sf_count_t>(audio.frames()));
    const int closed = sf_close(file);
    std::error_code error;
    if (wrote != static_cast<sf_count_t>(audio.frames()) || closed != 0) {
        fs::remove(temporary, error);
        throw HostError("cannot write " + path + ": the write failed (disk full?)");
    }
    fs::rename(temporary, path, error);
    if (error) {
        fs::remove(temporary, error);
        throw HostError("cannot write " + path + ": " + error.message());
    }
}

void writeTextFile(const std::string& path, const std::string& contents) {
    const std::string temporary = temporarySibling(path);
    {
        std::ofstream out(temporary, std::ios::binary);
        out << contents;
        out.close();
        if (!out) {
            std::error_code ignored;
            fs::remove(temporary, ignored);
            throw HostError("cannot write " + path);
        }
    }
    std::error_code error;
    fs::rename(temporary, path, error);
    if (error) {
        fs::remove(temporary, error);
        throw HostError("cannot write " + path + ": " + error.message());
    }
}
