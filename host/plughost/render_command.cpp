// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// plughost render PLUGIN IN OUT: a user's audio file through a plug-in,
// streamed block by block from IN to OUT.
#include <CLI/CLI.hpp>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "audio_reader.h"
#include "audio_writer.h"
#include "commands.h"
#include "decimal_option.h"
#include "host_error.h"
#include "offline_render.h"
#include "output_format.h"
#include "output_target.h"
#include "plugin_chain.h"
#include "plugin_locator.h"
#include "plugin_step.h"
#include "preset_transfer.h"
#include "progress_bar.h"
#include "render_command.h"
#include "same_file.h"

namespace {

// Renderings shorter than this go without a progress bar.
constexpr double kProgressAfterSeconds = 5.0;

std::string pastTheEnd(int64_t frame, int64_t length) {
    return "--cc at frame " + std::to_string(frame) + " is past the end of the rendering (" + std::to_string(length) +
           " frames)";
}

}  // namespace

void renderFile(const RenderOptions& options) {
    // Everything the user typed is checked before any audio is touched.
    const OutputFormat format = chooseOutputFormat(options.output, options.format);
    if (options.dither && !format.isInteger())
        throw HostError("--dither is for integer sample formats (pcm16, pcm24), not " + format.describe());
    if (options.block < 1 || options.block > 1 << 20) throw HostError("--block must be 1..1048576 frames");
    if (!std::isfinite(options.tailSeconds) || options.tailSeconds < 0.0 || options.tailSeconds > 3600.0)
        throw HostError("--tail must be 0..3600 seconds");
    const std::vector<std::string> names = splitChain(options.plugin);
    std::vector<PluginSetup> setups(names.size());
    for (const std::string& text : options.settings) {
        const LinkedText target = takeLinkPrefix(text, names.size(), "--set");
        setups[target.link].settings.push_back(parseParameterSetting(target.text));
    }
    const auto once = [&](const std::vector<std::string>& texts, const char* option, std::string PluginSetup::*field) {
        for (const std::string& text : texts) {
            const LinkedText target = takeLinkPrefix(text, names.size(), option);
            std::string& slot = setups[target.link].*field;
            if (!slot.empty())
                throw HostError(std::string(option) + " is given twice for plug-in " + std::to_string(target.link + 1));
            slot = target.text;
            if (slot.empty()) throw HostError(std::string(option) + " '" + text + "' names nothing");
        }
    };
    once(options.programs, "--program", &PluginSetup::program);
    once(options.presets, "--preset", &PluginSetup::preset);
    RenderJob job;
    for (const std::string& text : options.controls) {
        const LinkedText target = takeControlLinkPrefix(text, names.size());
        job.controls.push_back(parseControlChange(target.text));
        job.controls.back().link = target.link;
    }
    job.compensate = options.compensate;

    std::vector<std::string> paths;
    for (const std::string& name : names) paths.push_back(resolvePlugin(name));
    AudioReader reader(options.input);
    refuseOutputOverInput(options.input, options.output);
    job.tailFrames = static_cast<int64_t>(std::llround(options.tailSeconds * reader.sampleRate()));
    const int64_t length = reader.claimedFrames() < 0 ? -1 : reader.claimedFrames() + job.tailFrames;
    job.sampleRate = reader.sampleRate();
    if (length >= 0) refuseOverSizeLimit(format, options.output, length);
    if (length >= 0)
        for (const ControlChangeOption& change : job.controls)
            if (change.frame >= std::max<int64_t>(length, 1)) throw HostError(pastTheEnd(change.frame, length));

    std::vector<std::unique_ptr<HostedPlugin>> plugins;
    std::vector<HostedPlugin*> links;
    for (size_t i = 0; i < paths.size(); ++i) {
        plugins.push_back(std::make_unique<HostedPlugin>(paths[i], reader.sampleRate(), options.block));
        links.push_back(plugins.back().get());
        applySetup(*plugins.back(), setups[i]);
    }
    for (const auto& plugin : plugins) plugin->resume();
    PluginChain chain(links);
    if (job.compensate && length >= 0) refuseLatencyPastTheEnd(chain.latency(), length, job.sampleRate);
    // Notes only once the settings are taken, so a mistake stays one line.
    if (!reader.channelNote().empty()) std::cerr << "plughost: note: " << reader.channelNote() << "\n";
    for (size_t i = 0; i < plugins.size(); ++i)
        for (const std::string& note : plugins[i]->channelNotes())
            std::cerr << "plughost: note: " << (plugins.size() > 1 ? "plug-in " + std::to_string(i + 1) + ": " : "")
                      << note << "\n";

    OutputTarget target(options.output);
    AudioWriter writer(target, reader.sampleRate(), format, options.dither);

    const double rate = reader.sampleRate();
    const int64_t total = length < 0 ? -1 : length + (job.compensate ? chain.latency() : 0);
    const bool showable = ProgressBar::stderrIsTerminal();
    ProgressBar bar("rendering", showable && total > kProgressAfterSeconds * rate);
    ProgressBar counter("rendering", showable && total < 0);
    const RenderResult result = renderStream(
        chain, [&](float* l, float* r, int64_t frames) { return reader.read(l, r, frames); },
        [&](const float* l, const float* r, int64_t frames) { writer.write(l, r, frames); }, job,
        [&](int64_t done) {
            if (total > 0)
                bar.update(static_cast<double>(done) / static_cast<double>(total));
            else if (done > kProgressAfterSeconds * rate)
                counter.updateSeconds(static_cast<double>(done) / rate);
        });
    reader.checkComplete();
    if (result.unsentControls > 0) {
        int64_t last = 0;
        for (const ControlChangeOption& change : job.controls) last = std::max(last, change.frame);
        throw HostError(pastTheEnd(last, result.framesWritten));
    }
    // The plug-ins are closed before OUT is replaced: one that corrupts memory
    // may still end the process, but never after the previous OUT is gone.
    links.clear();
    plugins.clear();
    writer.finish();
    for (const std::string& warning : writeWarnings(writer.report(), format))
        std::cerr << "plughost: " << warning << "\n";
}

void addRenderCommand(CLI::App& app) {
    auto options = std::make_shared<RenderOptions>();
    CLI::App* command = app.add_subcommand("render", "Render an audio file through a plug-in or a chain of them");
    command
        ->add_option("PLUGIN", options->plugin,
                     "path to a VST 2.x .so, or a plug-in's name (see `plughost list`); several joined by + "
                     "are a chain, processed in that order (e.g. first.so+second.so)")
        ->required();
    command
        ->add_option("IN", options->input,
                     "input audio file (any type libsndfile reads; - is standard input; mono feeds both inputs)")
        ->required();
    command
        ->add_option("OUT", options->output,
                     "output file at the input's rate, type from its extension (.wav .flac .ogg .aiff); - is "
                     "standard output (WAV unless --format says otherwise)")
        ->required();
    command
        ->add_option("--program", options->programs,
                     "[N:]program to select before rendering, by number or name; N: picks the chain's Nth "
                     "plug-in (as for --preset, --set and --cc), the first without it")
        ->expected(1)
        ->allow_extra_args(false)
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
    command
        ->add_option("--preset", options->presets,
                     "[N:]FILE: a .fxp (loaded into the program chosen) or .fxb (loaded before --program)")
        ->expected(1)
        ->allow_extra_args(false)
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
    command
        ->add_option("--set", options->settings,
                     "[N:]NAME_OR_INDEX=VALUE: set a parameter, VALUE the host value 0..1 or a number with the "
                     "plug-in's unit (-20dB, 1000Hz)")
        ->expected(1)
        ->allow_extra_args(false)
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
    command->add_option("--block", options->block, "block size in frames")
        ->transform(decimalNumber(false))
        ->capture_default_str();
    command
        ->add_option("--cc", options->controls,
                     "[N:]CHANNEL:CONTROLLER:VALUE[@FRAME]: MIDI control change sent with the block holding FRAME")
        ->expected(1)
        ->allow_extra_args(false)
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
    command->add_flag("--compensate", options->compensate,
                      "drop the reported latency (a chain's: the sum) from the start");
    command->add_option("--tail", options->tailSeconds, "seconds of silence rendered after the input")
        ->transform(decimalNumber(true))
        ->capture_default_str();
    command->add_option("--format", options->format,
                        "TYPE and/or SAMPLES, comma-separated: wav, flac, ogg, aiff; float, pcm16, pcm24");
    command->add_flag("--dither", options->dither, "add TPDF dither before rounding to pcm16 or pcm24");
    command->callback([options] { renderFile(*options); });
}
