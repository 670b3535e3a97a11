// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// How large a rendering render writes whole: a WAV past 4 GiB becomes RF64
// and reads back frame for frame, an AIFF that could not hold the rendering
// is refused before anything is rendered, and a WAV on a standard output
// that is a regular file gets its sizes filled in at the end. The long input
// is a sparse file: its header and a little audio at either end.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sndfile.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

#include "audio_fixtures.h"
#include "exit_codes.h"
#include "plughost_run.h"

namespace fs = std::filesystem;

namespace {

constexpr int kRate = 8000;
constexpr uint64_t kEdgeFrames = 1000;

int16_t edgeSample(uint64_t frame, int channel) {
    const int value = static_cast<int>(frame % 100) * 256 + 1;
    return static_cast<int16_t>(channel == 0 ? value : -value);
}

// A 16-bit stereo WAV of `frames` frames, silent but for kEdgeFrames frames
// of a ramp at its start and at its end, written as a sparse file.
void writeSparseWav(const std::string& path, uint64_t frames) {
    std::string header(44, '\0');
    const uint64_t dataBytes = frames * 4;
    header.replace(0, 4, "RIFF");
    putNumberAt(header, 4, 36 + dataBytes, 4);
    header.replace(8, 8, "WAVEfmt ");
    putNumberAt(header, 16, 16, 4);
    putNumberAt(header, 20, 1, 2);  // PCM
    putNumberAt(header, 22, 2, 2);
    putNumberAt(header, 24, kRate, 4);
    putNumberAt(header, 28, kRate * 4, 4);
    putNumberAt(header, 32, 4, 2);
    putNumberAt(header, 34, 16, 2);
    header.replace(36, 4, "data");
    putNumberAt(header, 40, dataBytes, 4);
    const auto edge = [](uint64_t first) {
        std::string bytes(kEdgeFrames * 4, '\0');
        for (uint64_t i = 0; i < kEdgeFrames; ++i)
            for (int c = 0; c < 2; ++c)
                putNumberAt(bytes, 4 * i + 2 * c, static_cast<uint16_t>(edgeSample(first + i, c)), 2);
        return bytes;
    };
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    const std::string start = header + edge(0), end = edge(frames - kEdgeFrames);
    ASSERT_EQ(pwrite(fd, start.data(), start.size(), 0), ssize_t(start.size()));
    const off_t endAt = static_cast<off_t>(44 + (frames - kEdgeFrames) * 4);
    ASSERT_EQ(pwrite(fd, end.data(), end.size(), endAt), ssize_t(end.size()));
    close(fd);
}

uint64_t freeBytes(const std::string& folder) {
    struct statvfs fs {};
    if (statvfs(folder.c_str(), &fs) != 0) return 0;
    return static_cast<uint64_t>(fs.f_bavail) * fs.f_frsize;
}

TEST(PlughostOutputSizes, AWavPast4GiBBecomesRF64AndReadsBackWithEveryFrame) {
    // 18.7 hours at 8 kHz: 2 GiB of 16-bit input (a claim past 0x7FFFF000
    // bytes that the file holds), 4 GiB and 8 MiB of float output.
    const uint64_t frames = (uint64_t(1) << 29) + (uint64_t(1) << 20);
    ScratchDir dir;
    if (freeBytes(dir.path) < 3 * frames * 8) GTEST_SKIP() << "needs " << 3 * frames * 8 / (1 << 30) << " GiB free";
    writeSparseWav(dir.file("long.wav"), frames);
    const RunResult run = runPlughost(
        {"render", fixturePath("fixture_thru"), dir.file("long.wav"), dir.file("out.wav"), "--block", "65536"});
    fs::remove(dir.file("long.wav"));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_GT(fs::file_size(dir.file("out.wav")), uint64_t(1) << 32);
    SF_INFO info{};
    SNDFILE* file = sf_open(dir.file("out.wav").c_str(), SFM_READ, &info);
    ASSERT_NE(file, nullptr) << sf_strerror(nullptr);
    EXPECT_EQ(info.format, SF_FORMAT_RF64 | SF_FORMAT_FLOAT);
    EXPECT_EQ(info.channels, 2);
    EXPECT_EQ(uint64_t(info.frames), frames);
    const size_t chunk = size_t(1) << 20;
    std::vector<float> samples(2 * chunk);
    uint64_t at = 0, wrong = 0;
    for (sf_count_t got; (got = sf_readf_float(file, samples.data(), chunk)) > 0;) {
        for (sf_count_t i = 0; i < got; ++i, ++at) {
            const bool edge = at < kEdgeFrames || at >= frames - kEdgeFrames;
            for (int c = 0; c < 2; ++c) {
                const float wanted = edge ? edgeSample(at, c) / 32768.0f : 0.0f;
                if (samples[2 * size_t(i) + size_t(c)] != wanted && wrong++ < 5)
                    ADD_FAILURE() << "frame " << at << " channel " << c;
            }
        }
    }
    sf_close(file);
    EXPECT_EQ(at, frames);
    EXPECT_EQ(wrong, 0u);
}

TEST(PlughostOutputSizes, AnAiffThatCouldNotHoldTheRenderingIsRefusedBeforeRendering) {
    struct Case {
        const char* what;
        uint64_t frames;
        std::vector<std::string> options;
    };
    const Case cases[] = {
        {"float AIFF of 2^29 frames", uint64_t(1) << 29, {}},
        {"a tail that takes it past", (uint64_t(1) << 29) - (uint64_t(1) << 20), {"--tail", "3600"}},
        {"24-bit AIFF of 2^30 - 2^20 frames", (uint64_t(1) << 30) - (uint64_t(1) << 20), {"--format", "pcm24"}},
        {"AIFF named by --format", uint64_t(1) << 29, {"--format", "aiff"}},
    };
    for (const Case& c : cases) {
        ScratchDir dir;
        writeSparseWav(dir.file("long.wav"), c.frames);
        const std::string out = c.options.size() == 2 && c.options[1] == "aiff" ? "out" : "out.aiff";
        std::vector<std::string> args = {"render", fixturePath("fixture_thru"), dir.file("long.wav"), dir.file(out)};
        args.insert(args.end(), c.options.begin(), c.options.end());
        const RunResult run = runPlughost(args);
        EXPECT_EQ(run.exitCode, exitStatus(ExitCode::InputOutput)) << c.what << ": " << run.err;
        EXPECT_EQ(lineCount(run.err), 1) << c.what << ": " << run.err;
        EXPECT_NE(run.err.find("past the 4 GiB an AIFF file can hold"), std::string::npos) << c.what << ": " << run.err;
        EXPECT_NE(run.err.find("write it as WAV"), std::string::npos) << c.what << ": " << run.err;
        EXPECT_EQ(dir.entries(), std::vector<std::string>{"long.wav"}) << c.what;
    }
}

// Reads the sizes of the WAV header that starts at `at` of `bytes`.
struct WavSizes {
    uint64_t riff, data, factFrames;
};
WavSizes sizesAt(const std::string& bytes, size_t at) {
    const std::string wav = bytes.substr(at);
    return {numberAt(wav, 4, 4), numberAt(wav, wav.find("data") + 4, 4), numberAt(wav, wav.find("fact") + 8, 4)};
}

TEST(PlughostOutputSizes, AWavOnARegularStandardOutputGetsItsSizesAtTheEnd) {
    ScratchDir dir;
    writeTestWav(dir.file("in.wav"), rampSignal(1500), 44100);
    const std::string render = plughostCommand({"render", fixturePath("fixture_thru"), dir.file("in.wav"), "-"});
    struct Case {
        const char* what;
        std::string command;
        size_t headerAt;
        bool filledIn;
    };
    const Case cases[] = {
        {"a file", render + " >" + shellQuoted(dir.file("out")), 0, true},
        {"a file after other output", "{ printf abc; " + render + "; } >" + shellQuoted(dir.file("out")), 3, true},
        // Every write of a file opened for appending goes to its end.
        {"a file appended to",
         "printf abcd >" + shellQuoted(dir.file("out")) + "; " + render + " >>" + shellQuoted(dir.file("out")), 4,
         false},
        {"a pipe", render + " | cat >" + shellQuoted(dir.file("out")), 0, false},
    };
    const uint64_t dataBytes = 1500 * 8;
    for (const Case& c : cases) {
        ASSERT_EQ(std::system(c.command.c_str()), 0) << c.what;
        const std::string bytes = fileBytes(dir.file("out"));
        ASSERT_GT(bytes.size(), c.headerAt + dataBytes) << c.what;
        const size_t headerBytes = bytes.size() - c.headerAt - dataBytes;
        const WavSizes sizes = sizesAt(bytes, c.headerAt);
        if (c.filledIn) {
            EXPECT_EQ(sizes.riff, headerBytes + dataBytes - 8) << c.what;
            EXPECT_EQ(sizes.data, dataBytes) << c.what;
            EXPECT_EQ(sizes.factFrames, 1500u) << c.what;
        } else {
            EXPECT_EQ(sizes.riff, 0xFFFFFFFFu) << c.what;
            EXPECT_EQ(sizes.data, 0xFFFFFFFFu) << c.what;
        }
        writeFileBytes(dir.file("alone.wav"), bytes.substr(c.headerAt));
        EXPECT_EQ(openWithLibsndfile(dir.file("alone.wav")).frames, 1500) << c.what;
    }
}

}  // namespace
