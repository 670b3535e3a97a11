// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
#include "demo_showcase.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <vector>

#include "audio_reader.h"
#include "host_error.h"
#include "plugin_locator.h"
#include "render_command.h"
#include "signal_stats.h"
#include "suite_showcases.h"

namespace fs = std::filesystem;

namespace {

std::vector<std::string> sweepControls(const Sweep& sweep, int64_t frames) {
    std::vector<std::string> controls;
    if (sweep.controller < 0 || sweep.steps < 1) return controls;
    const int total = 2 * sweep.steps + 1;
    for (int i = 0; i < total; ++i) {
        const int step = i <= sweep.steps ? i : total - 1 - i;
        const int value = sweep.from + (sweep.to - sweep.from) * step / sweep.steps;
        const int64_t frame = frames * i / total;
        controls.push_back("1:" + std::to_string(sweep.controller) + ":" + std::to_string(value) + "@" +
                           std::to_string(frame));
    }
    return controls;
}

std::string quoted(const std::string& word) {
    const bool plain = !word.empty() && std::all_of(word.begin(), word.end(), [](unsigned char c) {
        return std::isalnum(c) || std::string("/._-:=@,+").find(static_cast<char>(c)) != std::string::npos;
    });
    if (plain) return word;
    std::string text = "'";
    for (char c : word) text += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return text + "'";
}

std::string commandLine(const std::string& plughost, const RenderOptions& o) {
    std::vector<std::string> words = {plughost, "render", o.plugin, o.input, o.output};
    for (const std::string& p : o.programs) words.insert(words.end(), {"--program", p});
    for (const std::string& s : o.settings) words.insert(words.end(), {"--set", s});
    for (const std::string& c : o.controls) words.insert(words.end(), {"--cc", c});
    if (o.compensate) words.push_back("--compensate");
    std::string line;
    for (const std::string& w : words) line += (line.empty() ? "" : " ") + quoted(w);
    return line;
}

StereoBuffer readWhole(const std::string& path) {
    AudioReader reader(path);
    StereoBuffer all;
    StereoBuffer block(4096);
    for (int64_t got; (got = reader.read(block.left.data(), block.right.data(), 4096)) > 0;) {
        all.left.insert(all.left.end(), block.left.begin(), block.left.begin() + got);
        all.right.insert(all.right.end(), block.right.begin(), block.right.begin() + got);
    }
    return all;
}

// The side signal's level over the mid's, (L-R)/2 over (L+R)/2, in dB: how wide.
double sideOverMid(const StereoBuffer& audio) {
    double mid = 0, side = 0;
    for (size_t i = 0; i < audio.frames(); ++i) {
        const double m = 0.5 * (audio.left[i] + audio.right[i]), s = 0.5 * (audio.left[i] - audio.right[i]);
        mid += m * m, side += s * s;
    }
    return 10 * std::log10((side + 1e-30) / (mid + 1e-30));
}

std::string decibelText(double level) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f dBFS", toDecibels(level));
    return text;
}

}  // namespace

std::string renderShowcases(const std::string& outDir, const std::string& plughost, int& wavs, int& plots) {
    const std::string input = (fs::path(outDir) / "input.wav").string();
    const StereoBuffer in = readWhole(input);
    const int sampleRate = AudioReader(input).sampleRate();
    std::string summary = "\nshowcases (each line after the purpose repeats the render exactly):\n";
    std::error_code error;
    for (const Showcase& show : suiteShowcases()) {
        if (!fs::exists(suitePluginPath(show.product), error)) {
            std::cerr << "plughost: note: skipping the " << show.product << " showcase: not built\n";
            continue;
        }
        RenderOptions options;
        options.plugin = show.product;
        options.input = input;
        options.output = (fs::path(outDir) / (show.product + "-showcase.wav")).string();
        options.programs = show.programs;
        options.settings = show.settings;
        options.controls = sweepControls(show.sweep, static_cast<int64_t>(in.frames()));
        options.compensate = show.compensate;
        renderFile(options);
        ++wavs;
        const StereoBuffer out = readWhole(options.output);
        const SignalLevels inLevels = measureLevels(in), outLevels = measureLevels(out);
        summary += "\n" + show.product + ": " + show.purpose + "\n  output peak " + decibelText(outLevels.peak) +
                   ", RMS " + decibelText(outLevels.rms) + " (input peak " + decibelText(inLevels.peak) + ", RMS " +
                   decibelText(inLevels.rms) + ")\n";
        char width[96];
        std::snprintf(width, sizeof width, "  side over mid %.1f dB (input %.1f dB)\n", sideOverMid(out),
                      sideOverMid(in));
        summary += width;
        if (show.measure) {
            const ShowcaseNotes notes = show.measure({outDir, in, out, sampleRate});
            summary += notes.summary;
            plots += notes.plotFiles;
        }
        summary += "  " + commandLine(plughost, options) + "\n";
    }
    return summary;
}
