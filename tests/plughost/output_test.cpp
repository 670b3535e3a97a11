// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// Where and how render writes OUT: devices, FIFOs, symlinks and standard
// output are written as streams and never replaced; files we may not write
// are left alone; an interrupted run leaves no temporary file; the type comes
// from the extension; clipping and non-finite samples are reported.
#include <gtest/gtest.h>

#include <signal.h>
#include <sndfile.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "child_process.h"
#include "exit_codes.h"
#include "plughost_run.h"
#include "wav_stream_header.h"

namespace fs = std::filesystem;

namespace {

// The fixture at its factory gain passes the signal unchanged.
void expectRamp(const std::string& wavBytes, size_t frames, const std::string& what) {
    ScratchDir dir;
    writeFileBytes(dir.file("got.wav"), wavBytes);
    const WavData got = readTestWav(dir.file("got.wav"));
    ASSERT_EQ(got.audio.frames(), frames) << what;
    const StereoBuffer wanted = rampSignal(frames);
    for (size_t i = 0; i < frames; ++i) {
        ASSERT_EQ(got.audio.left[i], wanted.left[i]) << what << " frame " << i;
        ASSERT_EQ(got.audio.right[i], wanted.right[i]) << what << " frame " << i;
    }
}

TEST(PlughostOutput, StreamsAreWrittenInPlaceAndNeverReplaced) {
    const std::string plugin = fixturePath("fixture_thru");
    const size_t frames = 5000;
    {  // A FIFO: its reader gets the whole WAV, and it stays a FIFO.
        ScratchDir dir;
        writeTestWav(dir.file("in.wav"), rampSignal(frames), 44100);
        ASSERT_EQ(mkfifo(dir.file("pipe").c_str(), 0600), 0);
        std::string received;
        std::thread reader([&] { received = fileBytes(dir.file("pipe")); });
        const RunResult run = runPlughost({"render", plugin, dir.file("in.wav"), dir.file("pipe")});
        reader.join();
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_TRUE(fs::is_fifo(dir.file("pipe")));
        expectRamp(received, frames, "FIFO");
    }
    {  // Standard output.
        ScratchDir dir;
        writeTestWav(dir.file("in.wav"), rampSignal(frames), 44100);
        const RunResult run = runPlughost({"render", plugin, dir.file("in.wav"), "-"});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        expectRamp(run.out, frames, "standard output");
        EXPECT_EQ(dir.entries(), std::vector<std::string>{"in.wav"});
        // FLAC streams too, in libsndfile's own writer.
        const RunResult flac = runPlughost({"render", plugin, dir.file("in.wav"), "-", "--format", "flac"});
        ASSERT_EQ(flac.exitCode, 0) << flac.err;
        writeFileBytes(dir.file("got.flac"), flac.out);
        const WavData got = readTestWav(dir.file("got.flac"));
        EXPECT_EQ(got.format, SF_FORMAT_FLAC | SF_FORMAT_PCM_24);
        ASSERT_EQ(got.audio.frames(), frames);
        EXPECT_NEAR(got.audio.left[99], rampSignal(frames).left[99], 1e-6);
    }
    {  // A device stays the device (as root a rename would replace it).
        ScratchDir dir;
        writeTestWav(dir.file("in.wav"), rampSignal(frames), 44100);
        const RunResult run = runPlughost({"render", plugin, dir.file("in.wav"), "/dev/null"});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_TRUE(fs::is_character_file("/dev/null"));
        EXPECT_EQ(dir.entries(), std::vector<std::string>{"in.wav"});
    }
}

TEST(PlughostOutput, ASymlinkIsFollowedToItsTarget) {
    ScratchDir dir;
    writeTestWav(dir.file("in.wav"), rampSignal(800), 44100);
    fs::create_directory(dir.file("real"));
    writeFileBytes(dir.file("real/target.wav"), "previous");
    fs::create_symlink("real/target.wav", dir.file("link.wav"));
    const RunResult run =
        runPlughost({"render", fixturePath("fixture_thru"), dir.file("in.wav"), dir.file("link.wav")});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(fs::is_symlink(dir.file("link.wav")));
    expectRamp(fileBytes(dir.file("real/target.wav")), 800, "symlink target");
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"in.wav", "link.wav", "real"}));
}

TEST(PlughostOutput, AFileWeMayNotWriteIsLeftAlone) {
    // Judged by the permission bits, so root (as CI runs) is refused too.
    struct Case {
        const char* what;
        mode_t mode;
        bool otherOwner;
    };
    const Case cases[] = {{"our own read-only file", 0444, false}, {"another user's file", 0644, true}};
    for (const Case& c : cases) {
        ScratchDir dir;
        writeTestWav(dir.file("in.wav"), rampSignal(100), 44100);
        writeFileBytes(dir.file("out.wav"), "previous");
        chmod(dir.file("out.wav").c_str(), c.mode);
        if (c.otherOwner && chown(dir.file("out.wav").c_str(), 65534, 65534) != 0) {
            std::printf("note: skipping '%s': only root may give a file to another user here\n", c.what);
            continue;
        }
        const RunResult run =
            runPlughost({"render", fixturePath("fixture_thru"), dir.file("in.wav"), dir.file("out.wav")});
        EXPECT_EQ(run.exitCode, exitStatus(ExitCode::InputOutput)) << c.what << ": " << run.err;
        EXPECT_EQ(lineCount(run.err), 1) << c.what << ": " << run.err;
        EXPECT_NE(run.err.find("out.wav: the file is not writable by you"), std::string::npos) << c.what << run.err;
        EXPECT_EQ(fileBytes(dir.file("out.wav")), "previous") << c.what;
        EXPECT_EQ(dir.entries(), (std::vector<std::string>{"in.wav", "out.wav"})) << c.what;
    }
}

TEST(PlughostOutput, ReplacingAFileKeepsItsPermissions) {
    ScratchDir dir;
    writeTestWav(dir.file("in.wav"), rampSignal(100), 44100);
    writeFileBytes(dir.file("out.wav"), "previous");
    chmod(dir.file("out.wav").c_str(), 0600);
    const RunResult run = runPlughost({"render", fixturePath("fixture_thru"), dir.file("in.wav"), dir.file("out.wav")});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(fs::status(dir.file("out.wav")).permissions(), fs::perms::owner_read | fs::perms::owner_write);
    expectRamp(fileBytes(dir.file("out.wav")), 100, "replaced");
}

TEST(PlughostOutput, ANameAtTheFileSystemsLimitWorks) {
    ScratchDir dir;
    writeTestWav(dir.file("in.wav"), rampSignal(100), 44100);
    const long limit = pathconf(dir.path.c_str(), _PC_NAME_MAX);
    ASSERT_GT(limit, 8);
    const std::string name = std::string(static_cast<size_t>(limit) - 4, 'n') + ".wav";
    const RunResult run = runPlughost({"render", fixturePath("fixture_thru"), dir.file("in.wav"), dir.file(name)});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"in.wav", name}));
}

TEST(PlughostOutput, AnInterruptedRenderRemovesItsTemporaryFile) {
    // Every signal that ends a run by default, the ones plughost handles and
    // the ones only an unnamed temporary file survives without trace.
    for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGPIPE, SIGALRM, SIGUSR1, SIGUSR2}) {
        ScratchDir dir;
        writeFileBytes(dir.file("out.wav"), "previous");
        ASSERT_EQ(mkfifo(dir.file("feed").c_str(), 0600), 0);
        // Read-write, so opening does not wait; plughost then waits for more audio.
        FILE* feed = std::fopen(dir.file("feed").c_str(), "r+");
        ASSERT_NE(feed, nullptr);
        const std::vector<uint8_t> header = streamingWavHeader(44100, 2, 32);
        std::fwrite(header.data(), 1, header.size(), feed);
        const std::vector<float> audio(2 * 4096, 0.125f);
        std::fwrite(audio.data(), sizeof(float), audio.size(), feed);
        std::fflush(feed);
        RunningPlughost run({"render", fixturePath("fixture_thru"), "-", dir.file("out.wav")}, dir.file("feed"));
        ASSERT_TRUE(waitForTemporaryFile(run.pid(), dir, 30.0)) << "no temporary file appeared: " << run.err();
        kill(run.pid(), signal);
        EXPECT_EQ(run.wait(), 128 + signal) << run.err();
        std::fclose(feed);
        EXPECT_EQ(dir.entries(), (std::vector<std::string>{"feed", "out.wav"})) << strsignal(signal);
        EXPECT_EQ(fileBytes(dir.file("out.wav")), "previous");
    }
}

TEST(PlughostOutput, TheTypeFollowsTheExtensionOrFormatAndTheBytesRepeat) {
    struct Case {
        const char* out;
        std::vector<std::string> options;
        int format;
    };
    const Case cases[] = {
        {"a.wav", {}, SF_FORMAT_WAVEX | SF_FORMAT_FLOAT},
        {"a.WAV", {"--format", "pcm16"}, SF_FORMAT_WAV | SF_FORMAT_PCM_16},
        {"a.flac", {}, SF_FORMAT_FLAC | SF_FORMAT_PCM_24},
        {"a.flac", {"--format", "pcm16"}, SF_FORMAT_FLAC | SF_FORMAT_PCM_16},
        {"a.aiff", {}, SF_FORMAT_AIFF | SF_FORMAT_FLOAT},
        {"a.aif", {"--format", "pcm24"}, SF_FORMAT_AIFF | SF_FORMAT_PCM_24},
        {"a.ogg", {}, SF_FORMAT_OGG | SF_FORMAT_VORBIS},
        {"a.wav", {"--format", "flac,pcm16"}, SF_FORMAT_FLAC | SF_FORMAT_PCM_16},
        {"noextension", {}, SF_FORMAT_WAVEX | SF_FORMAT_FLOAT},
    };
    for (const Case& c : cases) {
        ScratchDir dir;
        writeTestWav(dir.file("in.wav"), rampSignal(3000), 44100);
        std::string bytes;
        for (const char* copy : {"first", "second"}) {
            std::vector<std::string> args = {"render", fixturePath("fixture_thru"), dir.file("in.wav"),
                                             dir.file(c.out)};
            args.insert(args.end(), c.options.begin(), c.options.end());
            const RunResult run = runPlughost(args);
            ASSERT_EQ(run.exitCode, 0) << c.out << ": " << run.err;
            const WavData got = readTestWav(dir.file(c.out));
            EXPECT_EQ(got.format, c.format) << c.out << " " << copy;
            EXPECT_EQ(got.audio.frames(), 3000u) << c.out;
            // Ogg streams carry a random serial number; the others repeat exactly.
            if ((c.format & SF_FORMAT_TYPEMASK) == SF_FORMAT_OGG) continue;
            if (bytes.empty())
                bytes = fileBytes(dir.file(c.out));
            else
                EXPECT_EQ(fileBytes(dir.file(c.out)), bytes) << c.out << ": a second render differs";
        }
    }
}

TEST(PlughostOutput, IntegerOutputCountsClippedSamples) {
    StereoBuffer in = rampSignal(1000);
    in.left[10] = 1.5f;
    in.right[20] = -1.25f;
    in.left[30] = 1.0f;  // one step beyond the largest 16-bit value
    for (const char* format : {"pcm16", "pcm24"}) {
        ScratchDir dir;
        writeTestWav(dir.file("in.wav"), in, 44100);
        const RunResult run = runPlughost(
            {"render", fixturePath("fixture_thru"), dir.file("in.wav"), dir.file("out.wav"), "--format", format});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(lineCount(run.err), 1) << run.err;
        EXPECT_NE(run.err.find("plughost: warning: 3 samples clipped at full scale"), std::string::npos) << run.err;
        const WavData out = readTestWav(dir.file("out.wav"));
        EXPECT_GT(out.audio.left[10], 0.999f);
        EXPECT_FLOAT_EQ(out.audio.right[20], -1.0f);
    }
    ScratchDir dir;
    writeTestWav(dir.file("in.wav"), in, 44100);
    const RunResult asFloat =
        runPlughost({"render", fixturePath("fixture_thru"), dir.file("in.wav"), dir.file("out.wav")});
    ASSERT_EQ(asFloat.exitCode, 0);
    EXPECT_TRUE(asFloat.err.empty()) << asFloat.err;
    EXPECT_FLOAT_EQ(readTestWav(dir.file("out.wav")).audio.left[10], 1.5f);
}

TEST(PlughostOutput, DitherSpreadsAConstantAcrossNeighbouringStepsAroundItsValue) {
    // 1000.3 steps of 16 bits: rounding alone gives 1000 everywhere; TPDF
    // dither gives 999..1001 whose mean is the value.
    const size_t frames = 20000;
    const float level = static_cast<float>(1000.3 / 32768.0);
    for (bool dither : {false, true}) {
        ScratchDir dir;
        writeTestWav(dir.file("in.wav"), StereoBuffer(frames, level), 44100);
        std::vector<std::string> args = {
            "render", fixturePath("fixture_thru"), dir.file("in.wav"), dir.file("out.wav"), "--format", "pcm16"};
        if (dither) args.push_back("--dither");
        const RunResult run = runPlughost(args);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        const WavData out = readTestWav(dir.file("out.wav"));
        double sum = 0;
        int lowest = 1 << 20, highest = -(1 << 20);
        for (float sample : out.audio.left) {
            const int step = static_cast<int>(std::lround(sample * 32768.0));
            sum += step;
            lowest = std::min(lowest, step);
            highest = std::max(highest, step);
        }
        if (!dither) {
            EXPECT_EQ(lowest, 1000);
            EXPECT_EQ(highest, 1000);
            continue;
        }
        EXPECT_EQ(lowest, 999);
        EXPECT_EQ(highest, 1001);
        EXPECT_NEAR(sum / frames, 1000.3, 0.02);
        EXPECT_NE(out.audio.left, out.audio.right) << "each channel draws its own dither";
    }
}

TEST(PlughostOutput, NonFiniteSamplesAreReportedAndWrittenAsSilence) {
    for (const char* format : {"float", "pcm16"}) {
        ScratchDir dir;
        writeTestWav(dir.file("in.wav"), StereoBuffer(500, 0.25f), 44100);
        const RunResult run = runPlughost({"render", fixturePath("fixture_thru"), dir.file("in.wav"),
                                           dir.file("out.wav"), "--block", "64", "--format", format},
                                          {{"FIXTURE_HOSTILE=non-finite"}, "", ""});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(lineCount(run.err), 1) << run.err;
        EXPECT_NE(run.err.find("gave 2 samples that are not finite (NaN or infinity), the first at frame 100"),
                  std::string::npos)
            << run.err;
        const WavData out = readTestWav(dir.file("out.wav"));
        EXPECT_EQ(out.audio.left[100], 0.0f) << format;
        EXPECT_EQ(out.audio.left[101], 0.0f) << format;
        EXPECT_NEAR(out.audio.left[102], 0.25f, 1e-4) << format;
    }
}

TEST(PlughostOutput, PlotIntoAFolderWeCannotWriteGivesOneLine) {
    // Nobody, root included, may create files in /proc.
    const RunResult run = runPlughost({"plot", "/proc/self", "--only", "Tarvel"});
    EXPECT_EQ(run.exitCode, exitStatus(ExitCode::InputOutput)) << run.err;
    EXPECT_EQ(lineCount(run.err), 1) << run.err;
    EXPECT_EQ(run.err.rfind("plughost: cannot write /proc/self/tarvel-responses.png: ", 0), 0u) << run.err;
}

}  // namespace
