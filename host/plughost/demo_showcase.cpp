#include "demo_showcase.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <vector>

#include "audio_reader.h"
#include "host_error.h"
#include "plot_figure.h"
#include "plugin_locator.h"
#include "render_command.h"
#include "signal_stats.h"

namespace fs = std::filesystem;

namespace {

// A controller moved in steps from `from` to `to` and back over the whole input.
struct Sweep {
    int controller = -1;  // -1: none
    int from = 0, to = 0;
    int steps = 0;  // per direction
};

struct Showcase {
    const char* product;
    const char* purpose;
    std::vector<std::string> programs, settings;
    Sweep sweep;
    bool compensate;
};

// What each plug-in is for; everything particular to one plug-in is here.
const std::vector<Showcase>& showcases() {
    static const std::vector<Showcase> table = {
        {"Tarvel",
         "a resonant low-pass swept by controller 74 (cutoff) up and down over the material",
         {},
         {"FilterType=0", "Resonance=0.8"},
         {74, 8, 120, 24},
         false},
        {"Oskwin",
         "a tremolo: the level pulses about six times a second",
         {},
         {"Frequency=6Hz", "Range=100%"},
         {},
         false},
        {"Marovex",
         "a chorus: both bands wet and deep",
         {},
         {"LF Wet=0.6", "HF Wet=0.6", "LF Range=0.8", "HF Range=0.8", "LF Dry=0.7", "HF Dry=0.7"},
         {},
         false},
        {"Kelbrin",
         "the compressor taming the drums: threshold 30 dB below full scale, far below the peaks",
         {},
         {"Threshold=-30dB", "Ratio=0.8", "AttackTime=0.02", "ReleaseTime=0.2"},
         {},
         true},
        {"DurnaVell",
         "a mid/side widening: the side signal raised against the mid",
         {},
         {"Wet=70%", "Dry=50%"},
         {},
         false},
        {"Pindrel",
         "a short delay of both sides moved by controller 94: 0 to 127 frames (2.9 ms) and back",
         {},
         {},
         {94, 0, 127, 8},
         false},
    };
    return table;
}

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

// Kelbrin's gain over time, measured from the render: output level over input
// level per 10 ms block (both aligned, the look-ahead dropped), where the
// input is above -60 dBFS. Returns the largest reduction in dB (negative).
double plotGainReduction(const std::string& outDir, const StereoBuffer& in, const StereoBuffer& out, int sampleRate,
                         int& plots) {
    const size_t block = static_cast<size_t>(sampleRate / 100);
    Curve reduction{{}, {}, "gain", 0, false};
    Curve inLevel{{}, {}, "input", 1, false}, outLevel{{}, {}, "output", 2, false};
    double least = 0.0;
    for (size_t start = 0; start + block <= std::min(in.frames(), out.frames()); start += block) {
        double inSum = 0, outSum = 0;
        for (size_t i = start; i < start + block; ++i) {
            inSum += double(in.left[i]) * in.left[i] + double(in.right[i]) * in.right[i];
            outSum += double(out.left[i]) * out.left[i] + double(out.right[i]) * out.right[i];
        }
        const double t = static_cast<double>(start + block / 2) / sampleRate;
        const double inDb = 10 * std::log10(inSum / (2.0 * block) + 1e-30);
        const double outDb = 10 * std::log10(outSum / (2.0 * block) + 1e-30);
        inLevel.x.push_back(t), inLevel.y.push_back(std::max(inDb, -80.0));
        outLevel.x.push_back(t), outLevel.y.push_back(std::max(outDb, -80.0));
        if (inDb < -60.0) continue;
        reduction.x.push_back(t), reduction.y.push_back(outDb - inDb);
        least = std::min(least, outDb - inDb);
    }
    const double seconds = static_cast<double>(in.frames()) / sampleRate;
    Panel gain{"Kelbrin showcase: gain reduction, output over input level per 10 ms block",
               "time (s)",
               "gain (dB)",
               false,
               0,
               seconds,
               std::floor(least / 3.0) * 3.0 - 3.0,
               1.0,
               {reduction}};
    Panel levels{"input and output RMS level per 10 ms block",
                 "time (s)",
                 "level (dBFS)",
                 false,
                 0,
                 seconds,
                 -80.0,
                 0.0,
                 {inLevel, outLevel}};
    plots +=
        static_cast<int>(drawFigure((fs::path(outDir) / "kelbrin-gain-reduction").string(), {gain, levels}).size());
    return least;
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
    for (const Showcase& show : showcases()) {
        if (!fs::exists(suitePluginPath(show.product), error)) {
            std::cerr << "plughost: note: skipping the " << show.product << " showcase: not built\n";
            continue;
        }
        RenderOptions options;
        options.plugin = show.product;
        options.input = input;
        options.output = (fs::path(outDir) / (std::string(show.product) + "-showcase.wav")).string();
        options.programs = show.programs;
        options.settings = show.settings;
        options.controls = sweepControls(show.sweep, static_cast<int64_t>(in.frames()));
        options.compensate = show.compensate;
        renderFile(options);
        ++wavs;
        const StereoBuffer out = readWhole(options.output);
        const SignalLevels inLevels = measureLevels(in), outLevels = measureLevels(out);
        summary += "\n" + std::string(show.product) + ": " + show.purpose + "\n  output peak " +
                   decibelText(outLevels.peak) + ", RMS " + decibelText(outLevels.rms) + " (input peak " +
                   decibelText(inLevels.peak) + ", RMS " + decibelText(inLevels.rms) + ")\n";
        char width[96];
        std::snprintf(width, sizeof width, "  side over mid %.1f dB (input %.1f dB)\n", sideOverMid(out),
                      sideOverMid(in));
        summary += width;
        if (std::string(show.product) == "Kelbrin") {
            char text[128];
            std::snprintf(text, sizeof text, "  largest gain reduction %.1f dB (kelbrin-gain-reduction.png)\n",
                          -plotGainReduction(outDir, in, out, sampleRate, plots));
            summary += text;
        }
        summary += "  " + commandLine(plughost, options) + "\n";
    }
    return summary;
}
