// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// plughost demo's showcase of Kelbrin: the compressor on the drums, with a
// figure of its gain reduction over time measured from the render.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

#include "plughost_parts.h"

namespace {

// The gain over time: output level over input level per 10 ms block (both
// aligned, the look-ahead dropped), where the input is above -60 dBFS; the
// summary gives the largest reduction.
ShowcaseNotes plotGainReduction(const ShowcaseRender& render) {
    const StereoBuffer& in = render.input;
    const StereoBuffer& out = render.output;
    const int sampleRate = render.sampleRate;
    const size_t block = static_cast<size_t>(sampleRate / 100);
    Curve reduction, inLevel, outLevel;
    reduction.label = "gain";
    inLevel.label = "input";
    inLevel.colour = 1;
    outLevel.label = "output";
    outLevel.colour = 2;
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
    Panel gain;
    gain.title = "Kelbrin showcase: gain reduction, output over input level per 10 ms block";
    gain.xLabel = "time (s)";
    gain.yLabel = "gain (dB)";
    gain.xMin = 0;
    gain.xMax = seconds;
    gain.yMin = std::floor(least / 3.0) * 3.0 - 3.0;
    gain.yMax = 1.0;
    gain.curves = {reduction};
    Panel levels;
    levels.title = "input and output RMS level per 10 ms block";
    levels.xLabel = "time (s)";
    levels.yLabel = "level (dBFS)";
    levels.xMin = 0;
    levels.xMax = seconds;
    levels.yMin = -80.0;
    levels.yMax = 0.0;
    levels.curves = {inLevel, outLevel};
    ShowcaseNotes notes;
    notes.plotFiles = static_cast<int>(
        drawFigure((std::filesystem::path(render.outDir) / "kelbrin-gain-reduction").string(), {gain, levels}).size());
    char text[128];
    std::snprintf(text, sizeof text, "  largest gain reduction %.1f dB (kelbrin-gain-reduction.png)\n", -least);
    notes.summary = text;
    return notes;
}

const ShowcaseRegistration registration([] {
    Showcase showcase;
    showcase.product = "Kelbrin";
    showcase.purpose = "the compressor taming the drums: threshold 30 dB below full scale, far below the peaks";
    showcase.settings = {"Threshold=-30dB", "Ratio=0.8", "AttackTime=0.02", "ReleaseTime=0.2"};
    showcase.compensate = true;
    showcase.measure = plotGainReduction;
    return showcase;
}());

}  // namespace
