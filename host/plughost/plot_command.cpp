// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// plughost plot [OUTDIR] [--only NAME]: the measured pictures of our plug-ins.
#include <CLI/CLI.hpp>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "commands.h"
#include "host_error.h"
#include "output_folder.h"
#include "suite_plots.h"
#include "text_case.h"

namespace {

struct PlotOptions {
    std::string outDir = "out";
    std::vector<std::string> only;
};

bool sameName(const std::string& a, const std::string& b) { return lowerCase(a) == lowerCase(b); }

// "A, B and C"
std::string spokenList(const std::vector<std::string>& items) {
    std::string text;
    for (size_t i = 0; i < items.size(); ++i) text += (i == 0 ? "" : i + 1 == items.size() ? " and " : ", ") + items[i];
    return text;
}

// "Plot A's responses and B's gains (PNG, SVG)", from the registered plots.
std::string commandHelp() {
    std::vector<std::string> pictures;
    for (const SuitePlot& plot : suitePlots()) pictures.push_back(plot.product + "'s " + plot.shows);
    return "Plot " + spokenList(pictures) + " (PNG, SVG)";
}

std::string plottedNames() {
    std::string names;
    for (const SuitePlot& plot : suitePlots()) names += (names.empty() ? "" : ", ") + plot.product;
    return names;
}

void runPlots(const PlotOptions& options) {
    for (const std::string& wanted : options.only)
        if (std::none_of(suitePlots().begin(), suitePlots().end(),
                         [&](const SuitePlot& plot) { return sameName(plot.product, wanted); }))
            throw HostError("no plot for '" + wanted + "'; plots exist for " + plottedNames());
    std::error_code error;
    std::filesystem::create_directories(options.outDir, error);
    if (error || !std::filesystem::is_directory(options.outDir)) throw folderError(options.outDir, error);
    for (const SuitePlot& plot : suitePlots()) {
        if (!options.only.empty() && std::none_of(options.only.begin(), options.only.end(),
                                                  [&](const std::string& w) { return sameName(plot.product, w); }))
            continue;
        for (const std::string& file : plot.draw(options.outDir)) std::cout << "wrote " << file << "\n";
    }
}

}  // namespace

void addPlotCommand(CLI::App& app) {
    auto options = std::make_shared<PlotOptions>();
    CLI::App* command = app.add_subcommand("plot", commandHelp());
    command->add_option("OUTDIR", options->outDir, "folder for the pictures")->capture_default_str();
    command->add_option("--only", options->only, "draw only this plug-in's plot (" + plottedNames() + ")")
        ->expected(1)
        ->allow_extra_args(false)
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
    command->callback([options] { runPlots(*options); });
}
