// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
#include "audio_writer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "empty_audio_files.h"
#include "host_error.h"
#include "wav_stream_header.h"
#include "write_failure.h"
#include "write_fully.h"

namespace {

constexpr int kChannels = 2;
// Samples are converted and written this many frames at a time, so a large
// --block costs no more memory here than a small one.
constexpr int64_t kPieceFrames = 16384;

// Where the header of a WAV written to `target` can be filled in at the end:
// the start of a file of ours, or where a regular file on standard output
// stood when we began (not one opened for appending, where every write goes
// to the end); -1 for a pipe or a device.
int64_t headerOffset(const OutputTarget& target) {
    if (!target.isStream()) return 0;
    struct stat file {};
    if (fstat(target.fd(), &file) != 0 || !S_ISREG(file.st_mode)) return -1;
    const int flags = fcntl(target.fd(), F_GETFL);
    if (flags < 0 || (flags & O_APPEND)) return -1;
    const off_t at = lseek(target.fd(), 0, SEEK_CUR);
    return at < 0 ? -1 : static_cast<int64_t>(at);
}

bool writeFullyAt(int fd, const std::vector<uint8_t>& bytes, int64_t offset) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t wrote = pwrite(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(offset + done));
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote <= 0) return false;
        done += static_cast<size_t>(wrote);
    }
    return true;
}

}  // namespace

void refuseOverSizeLimit(const OutputFormat& format, const std::string& out, int64_t frames) {
    const int64_t most = format.maxStereoFrames();
    if (most < 0 || frames <= most) return;
    const double gib = static_cast<double>(frames) * kChannels * format.bytesPerSample() / (1 << 30);
    char size[32];
    std::snprintf(size, sizeof size, "%.2f", gib);
    throw fileError("cannot write " + out + " as " + format.describe() + ": " + std::to_string(frames) +
                    " frames of stereo need " + size +
                    " GiB, past the 4 GiB an AIFF file can hold; write it as WAV "
                    "(RF64 past 4 GiB) or FLAC");
}

AudioWriter::AudioWriter(OutputTarget& out, int sampleRate, const OutputFormat& chosen, bool dither)
    : target(out), format(chosen), rate(sampleRate) {
    SF_INFO info{};
    info.samplerate = sampleRate;
    info.channels = kChannels;
    info.format = format.libsndfileFormat();
    if (target.isStream() && format.type == FileType::Aiff)
        throw HostError("cannot write " + target.name() + " as AIFF: a stream needs wav, flac or ogg");
    if (format.type == FileType::Wav) {
        // WAV is ours, stream or file (libsndfile cannot stream it, and its
        // RF64 carries a dated PEAK chunk): the header, then the samples,
        // then the header again with the sizes where we can go back.
        headerAt = headerOffset(target);
        const std::vector<uint8_t> header = streamingWavHeader(sampleRate, kChannels, wavBits());
        if (!writeFully(target.fd(), header.data(), header.size())) failWrite(errno, 0);
    } else {
        if (!sf_format_check(&info)) throw HostError("cannot write " + format.describe() + " at this sample rate");
        errno = 0;
        file = sf_open_fd(target.fd(), SFM_WRITE, &info, SF_FALSE);
        if (file == nullptr) failWrite(errno, sf_error(nullptr));
        // The PEAK chunk carries the time of writing: leave it out.
        sf_command(file, SFC_SET_ADD_PEAK_CHUNK, nullptr, SF_FALSE);
    }
    if (format.isInteger()) quantizer = std::make_unique<SampleQuantizer>(format.integerBits(), dither);
}

AudioWriter::~AudioWriter() {
    if (file) sf_close(file);
}

void AudioWriter::fail(const std::string& cause) { throw fileError("cannot write " + target.name() + ": " + cause); }

// What the system said, where it said anything: libsndfile's own texts name
// its insides ("problem with initialization of the flac decoder"), and asking
// it for the text of a code it does not know prints a complaint of its own.
void AudioWriter::failWrite(int error, int libraryCode) {
    if (error != 0) throw fileError(writeFailure(target.name(), error));
    fail(libraryCode > 0 ? sf_error_number(libraryCode) : "the write failed");
}

float AudioWriter::checked(float sample, int64_t frame) {
    if (std::isfinite(sample)) return sample;
    // Counts samples, not frames: NaN on both sides of frame 7 adds 2, and the first position
    // stays 7 whatever follows.
    if (written.nonFinite++ == 0) written.firstNonFiniteFrame = frame;
    return 0.0f;
}

int AudioWriter::wavBits() const { return format.isInteger() ? format.integerBits() : 32; }

void AudioWriter::write(const float* left, const float* right, int64_t frames) {
    refuseOverSizeLimit(format, target.name(), written.frames + frames);
    for (int64_t done = 0; done < frames; done += kPieceFrames)
        writePiece(left + done, right + done, std::min(kPieceFrames, frames - done));
}

void AudioWriter::writePiece(const float* left, const float* right, int64_t frames) {
    const size_t samples = static_cast<size_t>(frames) * kChannels;
    sf_count_t wrote = 0;
    errno = 0;
    if (quantizer) {
        integers.resize(samples);
        for (int64_t i = 0; i < frames; ++i) {
            integers[2 * i] = quantizer->quantize(checked(left[i], written.frames + i));
            integers[2 * i + 1] = quantizer->quantize(checked(right[i], written.frames + i));
        }
        wrote = file ? sf_writef_int(file, integers.data(), frames) : frames;
        written.clipped = quantizer->clipped();
    } else {
        floats.resize(samples);
        for (int64_t i = 0; i < frames; ++i) {
            floats[2 * i] = checked(left[i], written.frames + i);
            floats[2 * i + 1] = checked(right[i], written.frames + i);
        }
        wrote = file ? sf_writef_float(file, floats.data(), frames) : frames;
    }
    if (!file) writeRaw(frames);
    if (wrote != frames) failWrite(errno, sf_error(file));
    written.frames += frames;
}

void AudioWriter::writeRaw(int64_t frames) {
    const size_t samples = static_cast<size_t>(frames) * kChannels;
    const int width = quantizer ? format.integerBits() / 8 : 4;
    bytes.resize(samples * static_cast<size_t>(width));
    uint8_t* out = bytes.data();
    for (size_t i = 0; i < samples; ++i) {
        uint32_t word = 0;
        if (quantizer)
            word = static_cast<uint32_t>(integers[i]) >> (32 - 8 * width);
        else
            std::memcpy(&word, &floats[i], sizeof word);
        for (int b = 0; b < width; ++b) *out++ = static_cast<uint8_t>(word >> (8 * b));
    }
    if (!writeFully(target.fd(), bytes.data(), bytes.size())) failWrite(errno, 0);
}

void AudioWriter::finish() {
    SNDFILE* closing = file;
    file = nullptr;
    // Without samples, FLAC and float AIFF come from us (see empty_audio_files.h).
    const bool flac = format.type == FileType::Flac;
    const bool floatAiff = format.type == FileType::Aiff && !format.isInteger();
    if (closing && written.frames == 0 && (flac || floatAiff)) {
        sf_close(closing);
        const std::vector<uint8_t> empty =
            flac ? emptyFlacFile(rate, kChannels, format.integerBits()) : emptyFloatAiffFile(rate, kChannels);
        if (ftruncate(target.fd(), 0) != 0 && !target.isStream()) failWrite(errno, 0);
        if (lseek(target.fd(), 0, SEEK_SET) < 0 && !target.isStream()) failWrite(errno, 0);
        if (!writeFully(target.fd(), empty.data(), empty.size())) failWrite(errno, 0);
        target.commit();
        return;
    }
    errno = 0;
    const int closed = closing ? sf_close(closing) : 0;
    if (closed != 0) failWrite(errno, closed);
    if (format.type == FileType::Wav && headerAt >= 0) {
        const int64_t dataBytes = written.frames * kChannels * format.bytesPerSample();
        if (!writeFullyAt(target.fd(), wavHeader(rate, kChannels, wavBits(), dataBytes), headerAt)) failWrite(errno, 0);
    }
    target.commit();
}

std::vector<std::string> writeWarnings(const WriteReport& report, const OutputFormat& format) {
    std::vector<std::string> lines;
    // Stays 0 for float output, since only the quantising path of write() sets it.
    if (report.clipped > 0)
        lines.push_back("warning: " + std::to_string(report.clipped) + " samples clipped at full scale in " +
                        format.describe() + " output (lower the level, or write float)");
    if (report.nonFinite > 0)
        lines.push_back("warning: the plug-in gave " + std::to_string(report.nonFinite) +
                        " samples that are not finite (NaN or infinity), the first at frame " +
                        std::to_string(report.firstNonFiniteFrame) + "; they are written as 0");
    return lines;
}
