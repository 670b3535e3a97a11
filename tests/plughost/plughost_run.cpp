// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
#include "plughost_run.h"

#include <sndfile.h>
#include <unistd.h>

#include <sys/wait.h>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;

namespace {

std::string quoted(const std::string& word) {
    std::string result = "'";
    for (char c : word) result += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return result + "'";
}

std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string commandLine(const std::vector<std::string>& args) {
    std::string command = quoted(PLUGHOST_PATH);
    for (const std::string& arg : args) command += " " + quoted(arg);
    return command;
}

int exitCodeOf(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status); }

}  // namespace

std::string shellQuoted(const std::string& word) { return quoted(word); }

std::string plughostCommand(const std::vector<std::string>& args, const RunSetting& setting) {
    std::string command = setting.limits.empty() ? "" : setting.limits + " && ";
    if (!setting.folder.empty()) command += "cd " + quoted(setting.folder) + " && ";
    if (!setting.environment.empty()) {
        command += "env";
        for (const std::string& assignment : setting.environment) command += " " + quoted(assignment);
        command += " ";
    }
    return command + commandLine(args);
}

RunResult runPlughost(const std::vector<std::string>& args) { return runPlughost(args, RunSetting{}); }

RunResult runPlughost(const std::vector<std::string>& args, const RunSetting& setting) {
    ScratchDir capture;
    const std::string input = setting.input.empty() ? "/dev/null" : quoted(setting.input);
    RunResult result;
    if (setting.pipes) {
        // Through cat on either side; the status comes back in a file.
        const std::string command = "cat " + input + " | { " + plughostCommand(args, setting) + " 2>" +
                                    quoted(capture.file("err")) + "; echo $? >" + quoted(capture.file("status")) +
                                    "; } | cat >" + quoted(capture.file("out"));
        std::system(command.c_str());
        result.exitCode = std::atoi(slurp(capture.file("status")).c_str());
    } else {
        const std::string command = "{ " + plughostCommand(args, setting) + " ; } <" + input + " >" +
                                    quoted(capture.file("out")) + " 2>" + quoted(capture.file("err"));
        result.exitCode = exitCodeOf(std::system(command.c_str()));
    }
    result.out = slurp(capture.file("out"));
    result.err = slurp(capture.file("err"));
    return result;
}

RunResult runPlughostOnTerminal(const std::vector<std::string>& args, const std::string& input) {
    ScratchDir capture;
    const std::string inner = (input.empty() ? "" : "cat " + quoted(input) + " | ") + commandLine(args);
    const std::string command =
        "script -qec " + quoted(inner) + " /dev/null </dev/null >" + quoted(capture.file("out")) + " 2>&1";
    RunResult result;
    result.exitCode = exitCodeOf(std::system(command.c_str()));
    result.out = slurp(capture.file("out"));
    return result;
}

std::string fixturePath(const std::string& name) { return std::string(FIXTURE_DIR) + "/" + name + ".so"; }

ScratchDir::ScratchDir() {
    static std::atomic<int> counter{0};
    path = (fs::temp_directory_path() / ("plughost-test-" + std::to_string(getpid()) + "-" + std::to_string(counter++)))
               .string();
    fs::remove_all(path);
    fs::create_directories(path);
}

ScratchDir::~ScratchDir() {
    std::error_code ignored;
    fs::remove_all(path, ignored);
}

std::vector<std::string> ScratchDir::entries() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(path)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

void writeTestWav(const std::string& path, const StereoBuffer& audio, int sampleRate, int channels) {
    SF_INFO info{};
    info.samplerate = sampleRate;
    info.channels = channels;
    info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (file == nullptr) throw std::runtime_error("cannot write test file " + path);
    std::vector<float> interleaved;
    for (size_t i = 0; i < audio.frames(); ++i) {
        interleaved.push_back(audio.left[i]);
        if (channels == 2) interleaved.push_back(audio.right[i]);
    }
    sf_writef_float(file, interleaved.data(), static_cast<sf_count_t>(audio.frames()));
    sf_close(file);
}

WavData readTestWav(const std::string& path) {
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (file == nullptr) throw std::runtime_error("cannot read " + path);
    std::vector<float> interleaved(static_cast<size_t>(info.frames * info.channels));
    sf_readf_float(file, interleaved.data(), info.frames);
    sf_close(file);
    WavData wav;
    wav.sampleRate = info.samplerate;
    wav.channels = info.channels;
    wav.format = info.format;
    wav.audio = StereoBuffer(static_cast<size_t>(info.frames));
    for (sf_count_t i = 0; i < info.frames; ++i) {
        wav.audio.left[i] = interleaved[i * info.channels];
        wav.audio.right[i] = interleaved[i * info.channels + (info.channels > 1 ? 1 : 0)];
    }
    return wav;
}

std::string fileBytes(const std::string& path) { return slurp(path); }

void writeFileBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

StereoBuffer rampSignal(size_t frames) {
    StereoBuffer s(frames);
    for (size_t i = 0; i < frames; ++i) {
        s.left[i] = static_cast<float>(i % 100) / 200.0f;
        s.right[i] = -s.left[i];
    }
    return s;
}

int lineCount(const std::string& text) {
    int lines = static_cast<int>(std::count(text.begin(), text.end(), '\n'));
    if (!text.empty() && text.back() != '\n') ++lines;
    return lines;
}

bool isPng(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    char magic[8] = {};
    in.read(magic, 8);
    return in && std::string(magic, 8) == std::string("\x89PNG\r\n\x1a\n", 8);
}
