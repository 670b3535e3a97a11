// The pictures of our plug-ins, each measured through the plug-in itself:
// Tarvel's responses, Marovex's bands, Kelbrin's static curve and Oskwin's
// gain over time. Each writes <outDir>/<name>.png (and .svg) and returns the
// files written; it throws HostError when its plug-in is not built.
#pragma once

#include <string>
#include <vector>

std::vector<std::string> plotTarvelResponses(const std::string& outDir);
std::vector<std::string> plotMarovexBands(const std::string& outDir);
std::vector<std::string> plotKelbrinCurves(const std::string& outDir);
std::vector<std::string> plotOskwinGains(const std::string& outDir);

struct SuitePlot {
    std::string product;
    std::vector<std::string> (*draw)(const std::string& outDir);
};
const std::vector<SuitePlot>& suitePlots();
