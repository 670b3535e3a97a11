// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// The length every container render reads claims is held to what the file
// holds: a file cut short, or one whose header claims more than it has, is
// refused before anything is rendered, with both counts, whatever its type
// and however large the claim; only a type's own "length unknown" mark
// means "read to the end". Whole files of every type read in full.
#include <gtest/gtest.h>

#include <sndfile.h>

#include <filesystem>

#include "audio_fixtures.h"
#include "exit_codes.h"
#include "plughost_run.h"

namespace fs = std::filesystem;

namespace {

constexpr size_t kFrames = 3000;

struct Container {
    const char* name;
    int format;
    size_t frameBytes;
};

// libsndfile puts the samples last in each of these, so the file's last
// kFrames * frameBytes bytes are the samples.
const Container kContainers[] = {
    {"pcm16.w64", SF_FORMAT_W64 | SF_FORMAT_PCM_16, 4},
    {"float.w64", SF_FORMAT_W64 | SF_FORMAT_FLOAT, 8},
    {"float.rf64", SF_FORMAT_RF64 | SF_FORMAT_FLOAT, 8},
    {"pcm24.rf64", SF_FORMAT_RF64 | SF_FORMAT_PCM_24, 6},
    {"pcm16.rifx", SF_FORMAT_WAV | SF_FORMAT_PCM_16 | SF_ENDIAN_BIG, 4},
    {"pcm16.aiff", SF_FORMAT_AIFF | SF_FORMAT_PCM_16, 4},
    {"float.aifc", SF_FORMAT_AIFF | SF_FORMAT_FLOAT, 8},
    {"pcm16.caf", SF_FORMAT_CAF | SF_FORMAT_PCM_16, 4},
    {"float.caf", SF_FORMAT_CAF | SF_FORMAT_FLOAT, 8},
    {"pcm16.au", SF_FORMAT_AU | SF_FORMAT_PCM_16, 4},
};

std::string earlyEnd(int64_t held, int64_t claimed) {
    return "the file ends early (" + std::to_string(held) + " of the " + std::to_string(claimed) +
           " frames its header claims)";
}

// Renders `name` in `dir` to out.wav; the exit code, one line and nothing
// left behind when `refusal` is not empty, else all `frames` in out.wav.
void expectRender(const ScratchDir& dir, const std::string& name, const std::string& refusal, int64_t frames) {
    const RunResult run = runPlughost({"render", fixturePath("fixture_thru"), dir.file(name), dir.file("out.wav")});
    if (!refusal.empty()) {
        EXPECT_EQ(run.exitCode, exitStatus(ExitCode::InputOutput)) << name << ": " << run.err;
        EXPECT_EQ(lineCount(run.err), 1) << name << ": " << run.err;
        EXPECT_NE(run.err.find(name + ": " + refusal), std::string::npos) << name << ": " << run.err;
        EXPECT_FALSE(fs::exists(dir.file("out.wav"))) << name;
        return;
    }
    ASSERT_EQ(run.exitCode, 0) << name << ": " << run.err;
    const Opened out = openWithLibsndfile(dir.file("out.wav"));
    EXPECT_EQ(out.frames, frames) << name;
    fs::remove(dir.file("out.wav"));
}

TEST(PlughostInputLengths, EveryContainerCutShortIsRefusedWithBothCountsAndWholeOnesRead) {
    for (const Container& c : kContainers) {
        ScratchDir dir;
        writeWithLibsndfile(dir.file(c.name), c.format, kFrames);
        const std::string whole = fileBytes(dir.file(c.name));
        ASSERT_EQ(openWithLibsndfile(dir.file(c.name)).frames, int64_t(kFrames)) << c.name;
        expectRender(dir, c.name, "", kFrames);
        // Cut mid-frame, 1234.5 frames in.
        const size_t samples = whole.size() - kFrames * c.frameBytes;
        writeFileBytes(dir.file(c.name), whole.substr(0, samples + 1234 * c.frameBytes + c.frameBytes / 2));
        expectRender(dir, c.name, earlyEnd(1234, kFrames), 0);
    }
}

// A whole file of kFrames 16-bit frames whose header then claims
// `claimedBytes` of samples, at the size field that `place` finds.
struct Claim {
    const char* what;
    const char* name;
    int format;
    size_t (*place)(const std::string& bytes);
    int width;
    bool bigEndian;
    uint64_t claimedBytes;
    int64_t claimedFrames;  // -1: the type's "unknown", read to the end
};

size_t wavData(const std::string& b) { return b.find("data") + 4; }
size_t w64Data(const std::string& b) { return b.find("data") + 16; }
size_t cafData(const std::string& b) { return b.find("data") + 4; }
size_t rf64Ds64(const std::string& b) { return b.find("ds64") + 16; }
size_t auSize(const std::string&) { return 8; }

const int kPcm16Wav = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
const int kPcm16W64 = SF_FORMAT_W64 | SF_FORMAT_PCM_16;
const int kPcm16Caf = SF_FORMAT_CAF | SF_FORMAT_PCM_16;
const int kPcm16Rf64 = SF_FORMAT_RF64 | SF_FORMAT_PCM_16;
const int kPcm16Au = SF_FORMAT_AU | SF_FORMAT_PCM_16;

const Claim kClaims[] = {
    // What streaming writers of other programs are said to put there is a
    // claim like any other; a real 2-4 GiB recording cut short says it too.
    {"WAV claiming 0x7FFFF000 bytes", "a.wav", kPcm16Wav, wavData, 4, false, 0x7FFFF000, 0x7FFFF000 / 4},
    {"WAV claiming 2^31 bytes", "b.wav", kPcm16Wav, wavData, 4, false, 0x80000000, 0x80000000 / 4},
    {"WAV claiming 2^32 - 2 bytes", "c.wav", kPcm16Wav, wavData, 4, false, 0xFFFFFFFE, 0xFFFFFFFE / 4},
    {"W64 claiming 10^9 bytes", "d.w64", kPcm16W64, w64Data, 8, false, 1000000000 + 24, 1000000000 / 4},
    {"CAF claiming 2^40 bytes", "e.caf", kPcm16Caf, cafData, 8, true, (uint64_t(1) << 40) + 4, int64_t(1) << 38},
    {"RF64 whose ds64 claims 2^33 bytes", "f.rf64", kPcm16Rf64, rf64Ds64, 8, false, uint64_t(1) << 33,
     int64_t(1) << 31},
    {"AU claiming 10^8 bytes", "g.au", kPcm16Au, auSize, 4, true, 100000000, 100000000 / 4},
    // Each type's own "until the end" (CAF's, a data size of -1, is one that
    // libsndfile does not read).
    {"streamed WAV (0xFFFFFFFF)", "h.wav", kPcm16Wav, wavData, 4, false, 0xFFFFFFFF, -1},
    {"AU whose size says 0xFFFFFFFF", "j.au", kPcm16Au, auSize, 4, true, 0xFFFFFFFF, -1},
};

TEST(PlughostInputLengths, AClaimBeyondTheFileIsRefusedHoweverLargeAndOnlyTheTypesOwnUnknownReadsToTheEnd) {
    for (const Claim& c : kClaims) {
        ScratchDir dir;
        writeWithLibsndfile(dir.file(c.name), c.format, kFrames);
        std::string bytes = fileBytes(dir.file(c.name));
        putNumberAt(bytes, c.place(bytes), c.claimedBytes, c.width, c.bigEndian);
        writeFileBytes(dir.file(c.name), bytes);
        SCOPED_TRACE(c.what);
        if (c.claimedFrames < 0) {
            ASSERT_EQ(openWithLibsndfile(dir.file(c.name)).frames, int64_t(kFrames)) << "libsndfile reads to the end";
        }
        expectRender(dir, c.name, c.claimedFrames < 0 ? "" : earlyEnd(kFrames, c.claimedFrames), kFrames);
    }
}

// RF64 keeps the data's size in ds64 and 0xFFFFFFFF in the data chunk's
// own field: a whole file reads in full, one cut short is refused with the
// ds64 count.
TEST(PlughostInputLengths, RF64TakesItsLengthFromDs64) {
    ScratchDir dir;
    writeWithLibsndfile(dir.file("in.rf64"), kPcm16Rf64, kFrames);
    const std::string whole = fileBytes(dir.file("in.rf64"));
    ASSERT_EQ(whole.compare(0, 4, "RF64"), 0);
    ASSERT_EQ(numberAt(whole, wavData(whole), 4), 0xFFFFFFFFu);
    ASSERT_EQ(numberAt(whole, rf64Ds64(whole), 8), kFrames * 4);
    expectRender(dir, "in.rf64", "", kFrames);
    writeFileBytes(dir.file("in.rf64"), whole.substr(0, whole.size() - 1000 * 4));
    expectRender(dir, "in.rf64", earlyEnd(kFrames - 1000, kFrames), 0);
}

// A chunk of odd size is followed by a pad byte: the walk to the data chunk
// must step over it to find the length a file cut short claims.
TEST(PlughostInputLengths, AChunkOfOddSizeBeforeTheDataIsSteppedOverWithItsPadByte) {
    ScratchDir dir;
    writeWithLibsndfile(dir.file("plain.wav"), kPcm16Wav, kFrames);
    std::string bytes = fileBytes(dir.file("plain.wav"));
    fs::remove(dir.file("plain.wav"));
    bytes.insert(12, std::string("note\x05\0\0\0hello\0", 14));
    putNumberAt(bytes, 4, bytes.size() - 8, 4);
    writeFileBytes(dir.file("odd.wav"), bytes);
    ASSERT_EQ(openWithLibsndfile(dir.file("odd.wav")).frames, int64_t(kFrames));
    expectRender(dir, "odd.wav", "", kFrames);
    writeFileBytes(dir.file("odd.wav"), bytes.substr(0, bytes.size() - 1766 * 4));
    expectRender(dir, "odd.wav", earlyEnd(1234, kFrames), 0);
}

}  // namespace
