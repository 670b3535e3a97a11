// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
#include "audio_file.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "audio_writer.h"
#include "host_error.h"
#include "output_target.h"
#include "write_fully.h"

// Puts a signal or a text held in memory into a file through an OutputTarget. The commit comes
// last: writeWavFile() reaches it through AudioWriter::finish(), writeTextFile() calls it
// directly. A failed write throws before that point, so incomplete data is not committed.
void writeWavFile(const std::string& path, const StereoBuffer& audio, int sampleRate) {
    OutputTarget target(path);
    AudioWriter writer(target, sampleRate, OutputFormat{FileType::Wav, SampleFormat::Float32});
    writer.write(audio.left.data(), audio.right.data(), static_cast<int64_t>(audio.frames()));
    writer.finish();
}

void writeTextFile(const std::string& path, const std::string& contents) {
    OutputTarget target(path);
    if (!writeFully(target.fd(), contents.data(), contents.size()))
        throw fileError("cannot write " + path + ": " + std::strerror(errno));
    target.commit();
}
