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
#include "suite_plots.h"
#include "text_case.h"

namespace {

struct PlotOptions {
    std::string outDir = "out";
    std::vector<std::string> only;
};

bool sameName(const std::string& a, const std::string& b) { return lowerCase(a) == lowerCase(b); }

void runPlots(const PlotOptions& options) {
    std::string names;
    for (const SuitePlot& plot : suitePlots()) names += (names.empty() ? "" : ", ") + plot.product;
    for (const std::string& wanted : options.only)
        if (std::none_of(suitePlots().begin(), suitePlots().end(),
                         [&](const SuitePlot& plot) { return sameName(plot.product, wanted); }))
            throw HostError("no plot for '" + wanted + "'; plots exist for " + names);
    std::error_code error;
    std::filesystem::create_directories(options.outDir, error);
    if (error || !std::filesystem::is_directory(options.outDir))
        throw HostError("cannot create " + options.outDir + ": " + error.message());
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
    CLI::App* command = app.add_subcommand(
        "plot", "Plot Tarvel's responses, Marovex's bands, Kelbrin's static curve and Oskwin's gains (PNG, SVG)");
    command->add_option("OUTDIR", options->outDir, "folder for the pictures")->capture_default_str();
    command->add_option("--only", options->only, "draw only this plug-in's plot (Tarvel, Marovex, Kelbrin, Oskwin)")
        ->expected(1)
        ->allow_extra_args(false)
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
    command->callback([options] { runPlots(*options); });
}
