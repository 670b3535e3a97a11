// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// render streams: its peak resident size stays the same whatever the length
// of the rendering or what the input's header claims (measured as the
// process's peak resident size, never its time), and standard input and
// output carry WAV.
#include <gtest/gtest.h>

#include <signal.h>
#include <sndfile.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <thread>

#include "child_process.h"
#include "exit_codes.h"
#include "plughost_run.h"
#include "wav_stream_header.h"

namespace {

// A real FLAC file whose STREAMINFO then claims `claimed` frames (36 bits,
// the low bits of the eight bytes from offset 18).
void writeLyingFlac(const std::string& path, uint64_t claimed) {
    SF_INFO info{};
    info.samplerate = 44100;
    info.channels = 2;
    info.format = SF_FORMAT_FLAC | SF_FORMAT_PCM_16;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    ASSERT_NE(file, nullptr);
    std::vector<float> audio(2 * 4096, 0.25f);
    sf_writef_float(file, audio.data(), 4096);
    sf_close(file);
    std::fstream flac(path, std::ios::in | std::ios::out | std::ios::binary);
    unsigned char bytes[8];
    flac.seekg(18);
    flac.read(reinterpret_cast<char*>(bytes), 8);
    uint64_t field = 0;
    for (unsigned char b : bytes) field = field << 8 | b;
    field = (field & ~((uint64_t(1) << 36) - 1)) | (claimed & ((uint64_t(1) << 36) - 1));
    for (int i = 7; i >= 0; --i, field >>= 8) bytes[i] = static_cast<unsigned char>(field);
    flac.seekp(18);
    flac.write(reinterpret_cast<const char*>(bytes), 8);
}

// A streamed WAV (sizes 0xFFFFFFFF) of `frames` frames of 0.125 into `fd`.
void feedStreamedWav(FILE* out, size_t frames) {
    const std::vector<uint8_t> header = streamingWavHeader(8000, 2, 32);
    std::fwrite(header.data(), 1, header.size(), out);
    const std::vector<float> block(2 * 8192, 0.125f);
    for (size_t done = 0; done < frames; done += 8192)
        std::fwrite(block.data(), sizeof(float), 2 * std::min<size_t>(8192, frames - done), out);
}

struct MemoryCase {
    const char* what;
    std::vector<std::string> args;  // IN, LIE30, LIE36 and STREAM are replaced
    int exitCode;
    const char* says;
};

TEST(PlughostStreaming, PeakMemoryStaysBoundedWhateverTheLengthOrTheHeaderSays) {
    signal(SIGPIPE, SIG_IGN);  // a plughost that fails early must not end the test
    ScratchDir dir;
    writeTestWav(dir.file("short.wav"), StereoBuffer(1000, 0.1f), 8000);
    writeLyingFlac(dir.file("lie30.flac"), uint64_t(1) << 30);
    writeLyingFlac(dir.file("lie36.flac"), (uint64_t(1) << 36) - 1);
    ASSERT_EQ(mkfifo(dir.file("stream").c_str(), 0600), 0);
    const std::string plugin = fixturePath("fixture_thru");

    RunningPlughost baseline({"render", plugin, dir.file("short.wav"), "/dev/null"});
    ASSERT_EQ(baseline.wait(), 0) << baseline.err();
    const long baseKiB = baseline.peakResidentKiB();

    // Each would need at least 100 MB if the rendering or the claimed length
    // were held in memory.
    const MemoryCase cases[] = {
        {"an hour of tail at 8 kHz", {"render", plugin, "IN", "/dev/null", "--tail", "3600"}, 0, ""},
        {"a long stream on standard input", {"render", plugin, "-", "/dev/null"}, 0, ""},
        {"FLAC claiming 2^30 frames",
         {"render", plugin, "LIE30", "/dev/null"},
         exitStatus(ExitCode::InputOutput),
         "lie30.flac: the file ends early (4096 of the 1073741824 frames"},
        {"FLAC claiming 2^36 frames",
         {"render", plugin, "LIE36", "/dev/null"},
         exitStatus(ExitCode::InputOutput),
         "the file ends early"},
    };
    for (const MemoryCase& c : cases) {
        std::vector<std::string> args;
        for (const std::string& arg : c.args)
            args.push_back(arg == "IN"      ? dir.file("short.wav")
                           : arg == "LIE30" ? dir.file("lie30.flac")
                           : arg == "LIE36" ? dir.file("lie36.flac")
                                            : arg);
        const bool fromStream = args[2] == "-";
        RunningPlughost run(args, fromStream ? dir.file("stream") : "");
        if (fromStream) {  // 15 million frames, 120 MB
            FILE* feed = std::fopen(dir.file("stream").c_str(), "w");
            ASSERT_NE(feed, nullptr);
            feedStreamedWav(feed, 15000000);
            std::fclose(feed);
        }
        EXPECT_EQ(run.wait(), c.exitCode) << c.what << ": " << run.err();
        EXPECT_NE(run.err().find(c.says), std::string::npos) << c.what << ": " << run.err();
        EXPECT_LT(run.peakResidentKiB(), baseKiB + 16 * 1024) << c.what << " (baseline " << baseKiB << " KiB)";
    }
}

TEST(PlughostStreaming, StandardInputToStandardOutput) {
    ScratchDir dir;
    FILE* in = std::fopen(dir.file("streamed.wav").c_str(), "wb");
    ASSERT_NE(in, nullptr);
    feedStreamedWav(in, 20000);
    std::fclose(in);
    RunSetting setting;
    setting.input = dir.file("streamed.wav");
    const RunResult run = runPlughost({"render", fixturePath("fixture_thru"), "-", "-", "--set", "Gain=1"}, setting);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out.compare(0, 4, "RIFF"), 0);
    std::ofstream(dir.file("out.wav"), std::ios::binary) << run.out;
    const WavData out = readTestWav(dir.file("out.wav"));
    EXPECT_EQ(out.sampleRate, 8000);
    ASSERT_EQ(out.audio.frames(), 20000u);
    for (size_t i = 0; i < out.audio.frames(); ++i) ASSERT_EQ(out.audio.left[i], 0.25f) << i;
}

}  // namespace
