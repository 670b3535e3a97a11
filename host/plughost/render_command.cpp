// plughost render PLUGIN IN OUT: a user's audio file through a plug-in.
#include <CLI/CLI.hpp>

#include <cmath>
#include <iostream>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "audio_file.h"
#include "commands.h"
#include "host_error.h"
#include "offline_render.h"
#include "plugin_locator.h"
#include "progress_bar.h"

namespace {

// Files shorter than this render without a progress bar.
constexpr double kProgressAfterSeconds = 5.0;
constexpr int kNoProgram = std::numeric_limits<int>::min();

struct RenderOptions {
    std::string plugin, input, output;
    int program = kNoProgram;
    std::vector<std::string> settings;
    int block = 512;
    std::vector<std::string> controls;
    bool compensate = false;
    double tailSeconds = 0.0;
    std::string format = "float";
};

void render(const RenderOptions& options) {
    // Everything the user typed is checked before any audio is touched.
    const SampleFormat format = parseSampleFormat(options.format);
    if (options.block < 1 || options.block > 1 << 20) throw HostError("--block must be 1..1048576 frames");
    if (!std::isfinite(options.tailSeconds) || options.tailSeconds < 0.0 || options.tailSeconds > 3600.0)
        throw HostError("--tail must be 0..3600 seconds");
    std::vector<ParameterSetting> settings;
    for (const std::string& text : options.settings) settings.push_back(parseParameterSetting(text));
    RenderJob job;
    for (const std::string& text : options.controls) job.controls.push_back(parseControlChange(text));
    job.compensate = options.compensate;

    const std::string path = resolvePlugin(options.plugin);
    const AudioClip clip = readAudioFile(options.input);
    job.tailFrames = static_cast<int64_t>(std::llround(options.tailSeconds * clip.sampleRate));
    const int64_t length = static_cast<int64_t>(clip.audio.frames()) + job.tailFrames;
    for (const ControlChange& change : job.controls)
        if (change.frame >= std::max<int64_t>(length, 1))
            throw HostError("--cc at frame " + std::to_string(change.frame) + " is past the end of the rendering (" +
                            std::to_string(length) + " frames)");

    HostedPlugin plugin(path, clip.sampleRate, options.block);
    for (const std::string& note : plugin.channelNotes()) std::cerr << "plughost: note: " << note << "\n";
    if (options.program != kNoProgram) plugin.selectProgram(options.program);
    plugin.applySettings(settings);
    plugin.resume();

    const bool long_enough = static_cast<double>(length) > kProgressAfterSeconds * clip.sampleRate;
    ProgressBar bar("rendering", long_enough && ProgressBar::stderrIsTerminal());
    const RenderResult result = renderOffline(plugin, clip.audio, job, [&](double f) { bar.update(f); });
    writeWavFile(options.output, result.audio, clip.sampleRate, format);
}

}  // namespace

void addRenderCommand(CLI::App& app) {
    auto options = std::make_shared<RenderOptions>();
    CLI::App* command = app.add_subcommand("render", "Render an audio file through a plug-in into a WAV file");
    command->add_option("PLUGIN", options->plugin, "path to a VST 2.x .so, or the name of one of our plug-ins")
        ->required();
    command->add_option("IN", options->input, "input audio file (any format libsndfile reads; mono feeds both inputs)")
        ->required();
    command->add_option("OUT", options->output, "output WAV file (same sample rate)")->required();
    command->add_option("--program", options->program, "program number to select before rendering");
    command->add_option("--set", options->settings, "NAME_OR_INDEX=VALUE: set a parameter (host value 0..1)")
        ->expected(1)
        ->allow_extra_args(false)
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
    command->add_option("--block", options->block, "block size in frames")->capture_default_str();
    command->add_option("--cc", options->controls,
                        "CHANNEL:CONTROLLER:VALUE[@FRAME]: MIDI control change sent with the block holding FRAME")
        ->expected(1)
        ->allow_extra_args(false)
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
    command->add_flag("--compensate", options->compensate, "drop the plug-in's reported latency from the start");
    command->add_option("--tail", options->tailSeconds, "seconds of silence rendered after the input")
        ->capture_default_str();
    command->add_option("--format", options->format, "output samples: float, pcm16 or pcm24")->capture_default_str();
    command->callback([options] { render(*options); });
}
