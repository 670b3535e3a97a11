// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// Runs the built plughost as a user would, and small file helpers for its tests.
#pragma once

#include <string>
#include <vector>

#include "plugin_instance.h"

struct RunResult {
    int exitCode = -1;
    std::string out, err;
};

// How plughost is started, beyond its arguments.
struct RunSetting {
    std::vector<std::string> environment;  // NAME=VALUE added to ours
    std::string folder;                    // current folder; empty: ours
    std::string input;                     // file on standard input; empty: /dev/null
    bool pipes = false;                    // standard input and output are pipes, not the files
    std::string limits = "";               // shell commands run first ("ulimit -f 16")
};

// plughost with these arguments (each passed as one word), stdin empty.
RunResult runPlughost(const std::vector<std::string>& args);
RunResult runPlughost(const std::vector<std::string>& args, const RunSetting& setting);

// The shell command that starts plughost so (without redirections).
std::string plughostCommand(const std::vector<std::string>& args, const RunSetting& setting = {});
// A word quoted for the shell.
std::string shellQuoted(const std::string& word);

// The same under a pseudo-terminal (stderr is a terminal); output mixed into
// `out`. `input` (if not empty) is a file piped to standard input.
RunResult runPlughostOnTerminal(const std::vector<std::string>& args, const std::string& input = "");

std::string fixturePath(const std::string& name);  // tests/plughost fixtures

// A fresh, empty folder for one test, removed by the destructor.
class ScratchDir {
public:
    ScratchDir();
    ~ScratchDir();
    std::string file(const std::string& name) const { return path + "/" + name; }
    std::vector<std::string> entries() const;  // file names, sorted
    std::string path;
};

struct WavData {
    StereoBuffer audio;
    int sampleRate = 0;
    int channels = 0;
    int format = 0;  // libsndfile's format code
};

// Writes float WAV with `channels` 1 or 2 (mono writes the left side).
void writeTestWav(const std::string& path, const StereoBuffer& audio, int sampleRate, int channels = 2);
WavData readTestWav(const std::string& path);
// Whether the file starts with the PNG signature.
bool isPng(const std::string& path);

// A whole file's bytes ("" when it cannot be read), and a file made of bytes.
std::string fileBytes(const std::string& path);
void writeFileBytes(const std::string& path, const std::string& bytes);

// A stereo ramp the fixture's factory gain passes unchanged: left (i % 100)
// / 200, right its negative.
StereoBuffer rampSignal(size_t frames);

// Number of text lines (newline-terminated or not).
int lineCount(const std::string& text);
