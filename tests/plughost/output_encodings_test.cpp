// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// What each type and sample format of --format gives, read back by
// libsndfile, with samples and without: the encoding asked for, never
// another (an empty 16-bit AIFF is 16-bit AIFF, not float AIFC), and float
// WAV with the extensible fmt chunk (WAVE_FORMAT_EXTENSIBLE, the float
// subformat) and the fact chunk that readers expect of a format other than
// PCM, on a file and on a stream alike.
#include <gtest/gtest.h>

#include <sndfile.h>

#include <filesystem>

#include "audio_fixtures.h"
#include "plughost_run.h"

namespace fs = std::filesystem;

namespace {

struct Encoding {
    const char* format;
    int libsndfile;  // what libsndfile reports for the file
};

const Encoding kEncodings[] = {
    {"wav", SF_FORMAT_WAVEX | SF_FORMAT_FLOAT},        {"wav,pcm16", SF_FORMAT_WAV | SF_FORMAT_PCM_16},
    {"wav,pcm24", SF_FORMAT_WAV | SF_FORMAT_PCM_24},   {"aiff", SF_FORMAT_AIFF | SF_FORMAT_FLOAT},
    {"aiff,pcm16", SF_FORMAT_AIFF | SF_FORMAT_PCM_16}, {"aiff,pcm24", SF_FORMAT_AIFF | SF_FORMAT_PCM_24},
    {"flac,pcm16", SF_FORMAT_FLAC | SF_FORMAT_PCM_16}, {"flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_24},
    {"ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS},
};

TEST(PlughostOutputEncodings, EachFormatGivesItsOwnEncodingWithSamplesAndWithout) {
    ScratchDir dir;
    for (size_t frames : {size_t(0), size_t(777)}) {
        writeTestWav(dir.file("in.wav"), rampSignal(frames), 44100);
        for (const Encoding& e : kEncodings) {
            const std::string what = std::string(e.format) + ", " + std::to_string(frames) + " frames";
            const RunResult run = runPlughost(
                {"render", fixturePath("fixture_thru"), dir.file("in.wav"), dir.file("out"), "--format", e.format});
            ASSERT_EQ(run.exitCode, 0) << what << ": " << run.err;
            const Opened out = openWithLibsndfile(dir.file("out"));
            ASSERT_TRUE(out.ok) << what;
            EXPECT_EQ(out.format & (SF_FORMAT_TYPEMASK | SF_FORMAT_SUBMASK), e.libsndfile) << what;
            EXPECT_EQ(out.frames, int64_t(frames)) << what;
            fs::remove(dir.file("out"));
        }
    }
}

// The fmt chunk of a RIFF file's bytes (its body), found by walking the chunks.
std::string fmtChunk(const std::string& wav) {
    for (size_t at = 12; at + 8 <= wav.size();) {
        const uint64_t size = numberAt(wav, at + 4, 4);
        if (wav.compare(at, 4, "fmt ") == 0) return wav.substr(at + 8, size);
        at += 8 + size + (size & 1);
    }
    return "";
}

TEST(PlughostOutputEncodings, FloatWavCarriesTheExtensibleFmtChunkAndIntegerWavPlainPcm) {
    // KSDATAFORMAT_SUBTYPE_IEEE_FLOAT
    const std::string floatSubformat("\x03\x00\x00\x00\x00\x00\x10\x00\x80\x00\x00\xAA\x00\x38\x9B\x71", 16);
    ScratchDir dir;
    writeTestWav(dir.file("in.wav"), rampSignal(300), 44100);
    for (const char* format : {"float", "pcm16", "pcm24"}) {
        for (bool stream : {false, true}) {
            const std::string what = std::string(format) + (stream ? " on a pipe" : " in a file");
            RunSetting setting;
            setting.pipes = stream;
            const RunResult run = runPlughost({"render", fixturePath("fixture_thru"), dir.file("in.wav"),
                                               stream ? "-" : dir.file("out.wav"), "--format", format},
                                              setting);
            ASSERT_EQ(run.exitCode, 0) << what << ": " << run.err;
            const std::string wav = stream ? run.out : fileBytes(dir.file("out.wav"));
            const std::string fmt = fmtChunk(wav);
            const int bits = std::string(format) == "pcm16" ? 16 : 24;
            if (std::string(format) == "float") {
                ASSERT_EQ(fmt.size(), 40u) << what;
                EXPECT_EQ(numberAt(fmt, 0, 2), 0xFFFEu) << what;  // WAVE_FORMAT_EXTENSIBLE
                EXPECT_EQ(numberAt(fmt, 14, 2), 32u) << what;
                EXPECT_EQ(numberAt(fmt, 16, 2), 22u) << what;  // the extension's size
                EXPECT_EQ(numberAt(fmt, 18, 2), 32u) << what;  // valid bits
                EXPECT_EQ(numberAt(fmt, 20, 4), 3u) << what;   // front left and right
                EXPECT_EQ(fmt.substr(24), floatSubformat) << what;
                EXPECT_NE(wav.find("fact"), std::string::npos) << what;
            } else {
                ASSERT_EQ(fmt.size(), 16u) << what;
                EXPECT_EQ(numberAt(fmt, 0, 2), 1u) << what;  // PCM
                EXPECT_EQ(numberAt(fmt, 14, 2), uint64_t(bits)) << what;
            }
            EXPECT_EQ(numberAt(fmt, 2, 2), 2u) << what;
            EXPECT_EQ(numberAt(fmt, 4, 4), 44100u) << what;
            writeFileBytes(dir.file("back.wav"), wav);
            EXPECT_EQ(openWithLibsndfile(dir.file("back.wav")).frames, 300) << what;
        }
    }
}

}  // namespace
