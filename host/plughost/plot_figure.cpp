// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
#include "plot_figure.h"

#include <plplot/plplot.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "exit_codes.h"
#include "host_error.h"
#include "output_target.h"
#include "signal_handlers.h"
#include "write_failure.h"

namespace {

// Colour map 0: background, foreground, then a palette that reads on white.
const int kColours[][3] = {{255, 255, 255}, {0, 0, 0},       {31, 119, 180},  {255, 127, 14},
                           {44, 160, 44},   {214, 39, 40},   {148, 103, 189}, {140, 86, 75},
                           {227, 119, 194}, {127, 127, 127}, {188, 189, 34},  {23, 190, 207}};
constexpr int kFirstCurveColour = 2;
constexpr int kPaletteSize = 10;

bool hasDevice(const std::string& name) {
    // The caller provides the arrays and says how long they are.
    std::vector<const char*> menuStorage(128), deviceStorage(128);
    const char** menu = menuStorage.data();
    const char** devices = deviceStorage.data();
    int count = static_cast<int>(deviceStorage.size());
    plgDevs(&menu, &devices, &count);
    for (int i = 0; i < count; ++i)
        if (name == devices[i]) return true;
    return false;
}

// PLplot ends the process after an error of its own; say so in one line of
// ours first. (The output is opened before PLplot opens it, so the usual
// cause, an unwritable folder, is reported before it gets here.)
int reportPlplotError(const char* message) {
    removeTemporaryFile();
    std::fprintf(stderr, "plughost: PLplot failed: %s\n", message ? message : "");
    std::fflush(stderr);
    std::_Exit(exitStatus(ExitCode::InputOutput));
}

// Whether the drawing ends as a whole file of its type does: PLplot and cairo
// keep a failed write to themselves, and a disk that filled up mid-picture
// leaves a file cut short.
bool endsWhole(int fd, bool png) {
    struct stat drawn {};
    if (fstat(fd, &drawn) != 0) return false;
    if (png) {
        static const unsigned char kEnd[12] = {0, 0, 0, 0, 'I', 'E', 'N', 'D', 0xAE, 0x42, 0x60, 0x82};
        unsigned char last[12];
        return drawn.st_size >= 12 && pread(fd, last, 12, drawn.st_size - 12) == 12 && std::memcmp(last, kEnd, 12) == 0;
    }
    char tail[64] = {};
    const off_t from = drawn.st_size > 64 ? drawn.st_size - 64 : 0;
    const ssize_t got = pread(fd, tail, sizeof tail, from);
    std::string text(tail, got > 0 ? static_cast<size_t>(got) : 0);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.pop_back();
    return text.size() >= 6 && text.compare(text.size() - 6, 6, "</svg>") == 0;
}

// Why the drawing came out short: one more byte at its end meets the same
// refusal the library met (a full disk, the file-size limit).
int writeErrorAtEnd(int fd) {
    struct stat drawn {};
    if (fstat(fd, &drawn) != 0) return errno;
    const char probe = 0;
    return pwrite(fd, &probe, 1, drawn.st_size) == 1 ? 0 : errno;
}

void drawPanel(const Panel& panel) {
    pladv(0);
    plvpor(0.08, 0.78, 0.12, 0.90);
    const auto x = [&](double value) { return panel.logX ? std::log10(value) : value; };
    plwind(x(panel.xMin), x(panel.xMax), panel.yMin, panel.yMax);
    plcol0(1);
    plwidth(1.0);
    pllsty(1);
    plbox(panel.logX ? "bcnstgl" : "bcnstg", 0.0, 0, "bcnstvg", 0.0, 0);
    pllab(panel.xLabel.c_str(), panel.yLabel.c_str(), panel.title.c_str());

    std::vector<PLINT> options, textColours, lineColours, lineStyles;
    std::vector<PLFLT> lineWidths;
    std::vector<const char*> texts;
    for (const Curve& curve : panel.curves) {
        std::vector<PLFLT> xs, ys;
        for (size_t i = 0; i < curve.x.size() && i < curve.y.size(); ++i) {
            if (!std::isfinite(curve.y[i])) continue;
            xs.push_back(x(curve.x[i]));
            ys.push_back(curve.y[i]);
        }
        const PLINT colour = kFirstCurveColour + curve.colour % kPaletteSize;
        plcol0(colour);
        pllsty(curve.dashed ? 3 : 1);
        plwidth(2.0);
        if (!xs.empty()) plline(static_cast<PLINT>(xs.size()), xs.data(), ys.data());
        if (curve.label.empty()) continue;
        options.push_back(PL_LEGEND_LINE);
        textColours.push_back(1);
        lineColours.push_back(colour);
        lineStyles.push_back(curve.dashed ? 3 : 1);
        lineWidths.push_back(2.0);
        texts.push_back(curve.label.c_str());
    }
    pllsty(1);
    plwidth(1.0);
    if (texts.empty()) return;
    PLFLT legendWidth = 0, legendHeight = 0;
    const PLINT n = static_cast<PLINT>(texts.size());
    pllegend(&legendWidth, &legendHeight, PL_LEGEND_BACKGROUND | PL_LEGEND_BOUNDING_BOX,
             PL_POSITION_RIGHT | PL_POSITION_OUTSIDE, 0.02, 0.0, 0.05, 0, 1, 1, 0, 0, n, options.data(), 1.0, 0.8, 2.0,
             0.0, textColours.data(), texts.data(), nullptr, nullptr, nullptr, nullptr, lineColours.data(),
             lineStyles.data(), lineWidths.data(), nullptr, nullptr, nullptr, nullptr);
}

}  // namespace

std::vector<std::string> drawFigure(const std::string& basePath, const std::vector<Panel>& panels, int width,
                                    int heightPerPanel) {
    static std::mutex plplotLock;  // PLplot keeps global state
    std::lock_guard<std::mutex> lock(plplotLock);
    plsexit(reportPlplotError);
    if (!hasDevice("pngcairo")) throw HostError("PLplot's cairo driver is missing (install plplot-driver-cairo)");

    std::vector<std::string> written;
    for (const char* device : {"pngcairo", "svgcairo"}) {
        if (!hasDevice(device)) continue;
        const std::string path = basePath + (std::string(device) == "pngcairo" ? ".png" : ".svg");
        // Opened here, by the writer every output file goes through, so an
        // unwritable folder is our one-line error, not PLplot's; PLplot
        // writes through the open descriptor, whatever the target is.
        OutputTarget target(path);
        const std::string through = "/proc/self/fd/" + std::to_string(target.fd());
        PLINT stream = 0;
        plmkstrm(&stream);
        plsdev(device);
        plsfnam(through.c_str());
        const std::string geometry =
            std::to_string(width) + "x" + std::to_string(heightPerPanel * static_cast<int>(panels.size()));
        plsetopt("geometry", geometry.c_str());
        plscmap0n(static_cast<PLINT>(sizeof kColours / sizeof kColours[0]));
        for (PLINT i = 0; i < static_cast<PLINT>(sizeof kColours / sizeof kColours[0]); ++i)
            plscol0(i, kColours[i][0], kColours[i][1], kColours[i][2]);
        plssub(1, static_cast<PLINT>(panels.size()));
        plinit();
        plschr(0.0, 0.9);
        for (const Panel& panel : panels) drawPanel(panel);
        plend1();

        const bool png = std::string(device) == "pngcairo";
        if (!target.isStream() && !endsWhole(target.fd(), png)) {
            const int error = writeErrorAtEnd(target.fd());
            throw fileError(error != 0 ? writeFailure(path, error)
                                       : "cannot write " + path + ": PLplot left the " + (png ? "PNG" : "SVG") +
                                             " picture incomplete");
        }
        target.commit();
        written.push_back(path);
    }
    return written;
}
