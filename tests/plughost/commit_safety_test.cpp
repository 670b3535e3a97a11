// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// Every file plughost writes (renders, plots, presets, the demo's files) is
// checked whole before it replaces the previous one: a disk that fills up, a
// file-size limit or a refused write costs one line and exit 2, and the
// previous file keeps its bytes. However a run ends, no temporary file stays;
// a plug-in that corrupts memory never gets OUT replaced.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "child_process.h"
#include "exit_codes.h"
#include "plughost_run.h"
#include "sanitizer_build.h"
#include "wav_stream_header.h"

namespace fs = std::filesystem;

namespace {

// A small tmpfs mounted over a folder for one test; plughost runs as root
// here, so neither permission bits nor a size quota stop it otherwise.
// Machines that do not let the test mount skip what needs it.
class SmallFileSystem {
public:
    SmallFileSystem(const std::string& folder, const std::string& options) : path(folder) {
        fs::create_directories(path);
        mounted = mount("tmpfs", path.c_str(), "tmpfs", 0, options.c_str()) == 0;
    }
    ~SmallFileSystem() {
        if (mounted) umount2(path.c_str(), MNT_DETACH);
    }
    SmallFileSystem(const SmallFileSystem&) = delete;
    SmallFileSystem& operator=(const SmallFileSystem&) = delete;
    bool ready() const { return mounted; }
    std::string file(const std::string& name) const { return path + "/" + name; }
    // Takes every byte left, so the next write meets ENOSPC.
    void fill() const {
        const int fd = open(file("filler").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ASSERT_GE(fd, 0);
        const std::vector<char> block(4096, 'f');
        while (write(fd, block.data(), block.size()) > 0) {
        }
        close(fd);
    }
    std::vector<std::string> entries() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(path)) names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

private:
    std::string path;
    bool mounted = false;
};

// One writer of plughost: its command (OUT and DIR stand for the file and
// its folder) and the file it writes first, which holds the previous bytes.
struct Writer {
    const char* what;
    std::vector<std::string> args;
    const char* file;
    const char* sizeLimit;  // for `ulimit -f`, in 512-byte blocks: below the file's size
};

std::vector<Writer> writers() {
    const std::string thru = fixturePath("fixture_thru");
    return {
        {"a float WAV render", {"render", thru, "IN", "DIR/out.wav"}, "out.wav", "8"},
        {"a FLAC render", {"render", thru, "IN", "DIR/out.flac"}, "out.flac", "8"},
        {"an Ogg render", {"render", thru, "IN", "DIR/out.ogg"}, "out.ogg", "8"},
        {"an AIFF render", {"render", thru, "IN", "DIR/out.aiff", "--format", "pcm24"}, "out.aiff", "8"},
        {"the plots", {"plot", "DIR", "--only", "Tarvel"}, "tarvel-responses.png", "8"},
        // Marovex's bank is 1396 bytes; the limit leaves room for the error line.
        {"a preset", {"preset", "Marovex", "DIR/bank.fxb"}, "bank.fxb", "1"},
        {"the demo", {"demo", "DIR"}, "input.wav", "8"},
    };
}

// Noise, so that no lossless coder squeezes it under a limit.
StereoBuffer noise(size_t frames) {
    StereoBuffer audio(frames);
    uint32_t state = 12345;
    for (size_t i = 0; i < frames; ++i) {
        state = state * 1664525u + 1013904223u;
        audio.left[i] = static_cast<float>(state >> 8) / 16777216.0f - 0.5f;
        audio.right[i] = -audio.left[i];
    }
    return audio;
}

std::vector<std::string> placed(const std::vector<std::string>& args, const std::string& in, const std::string& dir) {
    std::vector<std::string> out;
    for (const std::string& arg : args) {
        std::string word = arg == "IN" ? in : arg;
        if (word.rfind("DIR", 0) == 0) word = dir + word.substr(3);
        out.push_back(word);
    }
    return out;
}

void expectRefusedWhole(const RunResult& run, const std::string& what, const std::string& says) {
    EXPECT_EQ(run.exitCode, exitStatus(ExitCode::InputOutput)) << what << ": " << run.err;
    EXPECT_EQ(lineCount(run.err), 1) << what << ": " << run.err;
    EXPECT_EQ(run.err.rfind("plughost: cannot write ", 0), 0u) << what << ": " << run.err;
    EXPECT_NE(run.err.find(says), std::string::npos) << what << ": " << run.err;
    // libsndfile's texts about its own insides never reach the user.
    EXPECT_EQ(run.err.find("libsndfile"), std::string::npos) << what << ": " << run.err;
    EXPECT_EQ(run.err.find("decoder"), std::string::npos) << what << ": " << run.err;
}

TEST(PlughostCommitSafety, AFileSizeLimitFailsEveryWriterAndKeepsThePreviousFile) {
    ScratchDir dir;
    writeTestWav(dir.file("in.wav"), noise(20000), 44100);
    for (const Writer& writer : writers()) {
        const std::string out = dir.file("out");
        fs::create_directories(out);
        writeFileBytes(out + "/" + writer.file, "previous");
        RunSetting limited;
        limited.limits = std::string("ulimit -f ") + writer.sizeLimit;
        const RunResult run = runPlughost(placed(writer.args, dir.file("in.wav"), out), limited);
        expectRefusedWhole(run, writer.what, "the file would pass the file-size limit");
        // Nothing new, not even a temporary file, and the old bytes intact.
        std::vector<std::string> left;
        for (const auto& entry : fs::directory_iterator(out)) left.push_back(entry.path().filename().string());
        EXPECT_EQ(left, std::vector<std::string>{writer.file}) << writer.what;
        EXPECT_EQ(fileBytes(out + "/" + writer.file), "previous") << writer.what;
        fs::remove_all(out);
    }
}

TEST(PlughostCommitSafety, AFullDiskFailsEveryWriterAndKeepsThePreviousFile) {
    ScratchDir dir;
    writeTestWav(dir.file("in.wav"), noise(20000), 44100);
    for (const Writer& writer : writers()) {
        SmallFileSystem disk(dir.file("disk"), "size=256k");
        if (!disk.ready()) GTEST_SKIP() << "cannot mount a small tmpfs here (needs root): full-disk cases not run";
        writeFileBytes(disk.file(writer.file), "previous");
        disk.fill();
        const RunResult run = runPlughost(placed(writer.args, dir.file("in.wav"), dir.file("disk")));
        expectRefusedWhole(run, writer.what, "no space left on the device");
        std::vector<std::string> left = {"filler", writer.file};
        std::sort(left.begin(), left.end());
        EXPECT_EQ(disk.entries(), left) << writer.what;
        EXPECT_EQ(fileBytes(disk.file(writer.file)), "previous") << writer.what;
    }
}

TEST(PlughostCommitSafety, APartlyFullDiskNeverCommitsACutShortPicture) {
    // Room for some of the pictures' bytes, not all: PLplot keeps its write
    // errors to itself, so only a look at the file's end can tell.
    ScratchDir dir;
    SmallFileSystem disk(dir.file("disk"), "size=16k");
    if (!disk.ready()) GTEST_SKIP() << "cannot mount a small tmpfs here (needs root)";
    const RunResult run = runPlughost({"plot", dir.file("disk"), "--only", "Tarvel"});
    expectRefusedWhole(run, "plot", "no space left on the device");
    EXPECT_EQ(run.out.find("wrote"), std::string::npos) << run.out;
    EXPECT_TRUE(disk.entries().empty());
}

TEST(PlughostCommitSafety, DemoAndPlotIntoAFileOrAReadOnlyFolderAreInputOutputErrors) {
    ScratchDir dir;
    writeFileBytes(dir.file("file"), "x");
    for (const char* command : {"demo", "plot"}) {
        const RunResult run = runPlughost({command, dir.file("file")});
        EXPECT_EQ(run.exitCode, exitStatus(ExitCode::InputOutput)) << command << ": " << run.err;
        EXPECT_EQ(lineCount(run.err), 1) << run.err;
        EXPECT_NE(run.err.find("it is a file, not a folder"), std::string::npos) << run.err;
    }
    SmallFileSystem readOnly(dir.file("ro"), "size=64k");
    if (!readOnly.ready()) GTEST_SKIP() << "cannot mount a read-only tmpfs here (needs root)";
    ASSERT_EQ(mount("tmpfs", dir.file("ro").c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, "size=64k"), 0);
    for (const char* command : {"demo", "plot"})
        for (const std::string& folder : {dir.file("ro"), dir.file("ro") + "/new"}) {
            const RunResult run = runPlughost({command, folder});
            EXPECT_EQ(run.exitCode, exitStatus(ExitCode::InputOutput)) << command << " " << folder << ": " << run.err;
            EXPECT_EQ(lineCount(run.err), 1) << run.err;
            EXPECT_NE(run.err.find("ead-only file system"), std::string::npos) << run.err;
        }
}

TEST(PlughostCommitSafety, APluginWritingPastItsBlockNeverGetsOutReplaced) {
    ScratchDir dir;
    writeTestWav(dir.file("in.wav"), StereoBuffer(5000, 0.25f), 44100);
    for (const char* floats : {"8", "64", "1024", "4096"})
        for (const char* block : {"512", "4096"}) {
            writeFileBytes(dir.file("out.wav"), "previous");
            const RunResult run = runPlughost(
                {"render", fixturePath("fixture_thru"), dir.file("in.wav"), dir.file("out.wav"), "--block", block},
                {{"FIXTURE_HOSTILE=overrun", std::string("FIXTURE_OVERRUN_FLOATS=") + floats}, "", ""});
            const std::string what = std::string(floats) + " floats past a block of " + block;
            EXPECT_EQ(run.exitCode, exitStatus(ExitCode::PluginFailed)) << what << ": " << run.err;
            EXPECT_EQ(lineCount(run.err), 1) << what << ": " << run.err;
            EXPECT_NE(run.err.find("plug-in " + fixturePath("fixture_thru") + " wrote past the end"), std::string::npos)
                << what << ": " << run.err;
            EXPECT_NE(run.err.find("while processing audio"), std::string::npos) << what << ": " << run.err;
            EXPECT_EQ(fileBytes(dir.file("out.wav")), "previous") << what;
            EXPECT_EQ(dir.entries(), (std::vector<std::string>{"in.wav", "out.wav"})) << what;
        }
}

TEST(PlughostCommitSafety, HeapCorruptionCaughtByTheAllocatorIsReportedAsThePluginsCrash) {
#if defined(SUITE_ASAN_BUILD) || defined(SUITE_TSAN_BUILD)
    GTEST_SKIP() << "a sanitizer's allocator stands in for glibc's, whose check this is";
#endif
    ScratchDir dir;
    writeTestWav(dir.file("in.wav"), StereoBuffer(3000, 0.25f), 44100);
    writeFileBytes(dir.file("out.wav"), "previous");
    const RunResult run = runPlughost({"render", fixturePath("fixture_thru"), dir.file("in.wav"), dir.file("out.wav")},
                                      {{"FIXTURE_HOSTILE=heap-corruption"}, "", ""});
    EXPECT_EQ(run.exitCode, exitStatus(ExitCode::PluginFailed)) << run.err;
    // The allocator prints its own line first; ours names the culprit.
    const std::string last = run.err.substr(run.err.rfind("plughost: "));
    EXPECT_EQ(last, "plughost: plug-in " + fixturePath("fixture_thru") +
                        " crashed (SIGABRT, aborted) while processing audio\n")
        << run.err;
    EXPECT_EQ(fileBytes(dir.file("out.wav")), "previous");
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"in.wav", "out.wav"}));
}

TEST(PlughostCommitSafety, APluginsUnderscoreExitLeavesNoTemporaryFile) {
    // _exit() cannot be told from success by any host; what it must not do
    // is leave a hidden partial file behind on every run.
    ScratchDir dir;
    writeTestWav(dir.file("in.wav"), StereoBuffer(3000, 0.25f), 44100);
    writeFileBytes(dir.file("out.wav"), "previous");
    for (int run = 0; run < 2; ++run)
        runPlughost({"render", fixturePath("fixture_thru"), dir.file("in.wav"), dir.file("out.wav")},
                    {{"FIXTURE_HOSTILE=underscore-exit-in-process"}, "", ""});
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"in.wav", "out.wav"}));
    EXPECT_EQ(fileBytes(dir.file("out.wav")), "previous");
}

// A FIFO "feed" in `dir` holding a streamed WAV's header and 4096 frames, kept
// open for writing (so plughost waits for more) until the caller closes it.
FILE* startedFeed(const ScratchDir& dir) {
    if (mkfifo(dir.file("feed").c_str(), 0600) != 0) return nullptr;
    // Read-write, so opening does not wait; close-on-exec, so plughost holds
    // no writer of its own input.
    FILE* feed = std::fopen(dir.file("feed").c_str(), "r+e");
    if (feed == nullptr) return nullptr;
    const std::vector<uint8_t> header = streamingWavHeader(44100, 2, 32);
    std::fwrite(header.data(), 1, header.size(), feed);
    const std::vector<float> audio(2 * 4096, 0.125f);
    std::fwrite(audio.data(), sizeof(float), audio.size(), feed);
    std::fflush(feed);
    return feed;
}

TEST(PlughostCommitSafety, WhereNoUnnamedFileCanBeMadeTheNamedOneGoesOnEveryEnd) {
#if defined(SUITE_ASAN_BUILD) || defined(SUITE_TSAN_BUILD)
    GTEST_SKIP() << "a sanitizer's own open() comes before the preloaded one";
#endif
    // The shim refuses O_TMPFILE, as an older network or FAT file system does.
    const std::string shim = "LD_PRELOAD=" + fixturePath("named_temporary_shim");
    for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGPIPE, SIGALRM, SIGUSR1, SIGUSR2}) {
        ScratchDir dir;
        writeFileBytes(dir.file("out.wav"), "previous");
        FILE* feed = startedFeed(dir);
        ASSERT_NE(feed, nullptr);
        RunningPlughost run({"render", fixturePath("fixture_thru"), "-", dir.file("out.wav")}, dir.file("feed"),
                            RunSetting{{shim}, "", ""});
        ASSERT_TRUE(waitForEntry(dir, ".partial-", 30.0)) << "no named temporary file: " << run.err();
        kill(run.pid(), signal);
        EXPECT_EQ(run.wait(), 128 + signal) << run.err();
        std::fclose(feed);
        EXPECT_EQ(dir.entries(), (std::vector<std::string>{"feed", "out.wav"})) << strsignal(signal);
        EXPECT_EQ(fileBytes(dir.file("out.wav")), "previous");
    }
    // A complete run puts it in place; a file-size limit leaves nothing.
    ScratchDir dir;
    writeTestWav(dir.file("in.wav"), noise(20000), 44100);
    const RunResult done =
        runPlughost({"render", fixturePath("fixture_thru"), dir.file("in.wav"), dir.file("out.wav")}, {{shim}, "", ""});
    ASSERT_EQ(done.exitCode, 0) << done.err;
    EXPECT_EQ(readTestWav(dir.file("out.wav")).audio.frames(), 20000u);
    RunSetting limited{{shim}, "", ""};
    limited.limits = "ulimit -f 8";
    const RunResult cut =
        runPlughost({"render", fixturePath("fixture_thru"), dir.file("in.wav"), dir.file("new.wav")}, limited);
    EXPECT_EQ(cut.exitCode, exitStatus(ExitCode::InputOutput)) << cut.err;
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"in.wav", "out.wav"}));
}

TEST(PlughostCommitSafety, ASignalIgnoredAtStartStaysIgnored) {
    // nohup's way: a hangup then neither ends the run nor loses its output.
    ScratchDir dir;
    FILE* feed = startedFeed(dir);
    ASSERT_NE(feed, nullptr);
    RunSetting ignoring;
    ignoring.limits = "trap '' HUP";
    RunningPlughost run({"render", fixturePath("fixture_thru"), "-", dir.file("out.wav")}, dir.file("feed"), ignoring);
    ASSERT_TRUE(waitForTemporaryFile(run.pid(), dir, 30.0)) << run.err();
    kill(run.pid(), SIGHUP);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    std::fclose(feed);  // the end of the stream: the run completes
    EXPECT_EQ(run.wait(), 0) << run.err();
    EXPECT_EQ(readTestWav(dir.file("out.wav")).audio.frames(), 4096u);
}

TEST(PlughostCommitSafety, APluginThatForksIsAtFaultAndOnlyTheFirstProcessWrites) {
    ScratchDir dir;
    writeTestWav(dir.file("in.wav"), StereoBuffer(3000, 0.25f), 44100);
    const std::string plugin = fixturePath("fixture_thru");
    const RunSetting forks{{"FIXTURE_HOSTILE=forks"}, "", ""};
    writeFileBytes(dir.file("out.wav"), "previous");
    const RunResult file = runPlughost({"render", plugin, dir.file("in.wav"), dir.file("out.wav")}, forks);
    const RunResult stream = runPlughost({"render", plugin, dir.file("in.wav"), "-"}, forks);
    // A child that went on would finish the rendering after its parent.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    for (const RunResult* run : {&file, &stream}) {
        EXPECT_EQ(run->exitCode, exitStatus(ExitCode::PluginFailed)) << run->err;
        EXPECT_EQ(lineCount(run->err), 1) << run->err;
        EXPECT_NE(run->err.find("plug-in " + plugin + " started a process of its own (fork) while processing audio"),
                  std::string::npos)
            << run->err;
    }
    EXPECT_EQ(fileBytes(dir.file("out.wav")), "previous");
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"in.wav", "out.wav"}));
    // Only the header, written before the first block; no frame from either.
    EXPECT_LE(stream.out.size(), streamingWavHeader(44100, 2, 32).size());
}

}  // namespace
