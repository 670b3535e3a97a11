// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
#include "progress_bar.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>

// Draws progress on one stderr line, returning to its start for each redraw. Both update methods
// skip a redraw when the whole number to show is unchanged, and share `drawn` for that. The
// destructor ends the line if something was drawn.
ProgressBar::ProgressBar(std::string text, bool show) : label(std::move(text)), enabled(show) {}

ProgressBar::~ProgressBar() {
    if (enabled && drawn >= 0) std::fputc('\n', stderr);
}

bool ProgressBar::stderrIsTerminal() { return isatty(STDERR_FILENO) == 1; }

void ProgressBar::update(double fraction) {
    if (!enabled) return;
    const int percent = static_cast<int>(std::clamp(fraction, 0.0, 1.0) * 100.0);
    if (percent == drawn) return;
    drawn = percent;
    constexpr int kWidth = 40;
    // Integer division rounds down: 99 percent fills 39 of 40 cells, so a full bar means 100.
    const int filled = percent * kWidth / 100;
    std::fprintf(stderr, "\r%s [%s%s] %3d%%", label.c_str(), std::string(filled, '#').c_str(),
                 std::string(kWidth - filled, ' ').c_str(), percent);
    std::fflush(stderr);
}

void ProgressBar::updateSeconds(double seconds) {
    if (!enabled) return;
    // Cut to whole seconds, so 2.0 and 2.9 cause one redraw.
    const int whole = static_cast<int>(seconds);
    if (whole == drawn) return;
    drawn = whole;
    std::fprintf(stderr, "\r%s: %d s of audio", label.c_str(), whole);
    std::fflush(stderr);
}
