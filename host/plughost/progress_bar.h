// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// A one-line progress bar on stderr, shown only when stderr is a terminal.
#pragma once

#include <string>

class ProgressBar {
public:
    // `enabled` false draws nothing at all.
    ProgressBar(std::string label, bool enabled);
    ~ProgressBar();
    void update(double fraction);  // 0..1
    // For a length not known in advance: the seconds done so far.
    void updateSeconds(double seconds);

    // Whether stderr is a terminal.
    static bool stderrIsTerminal();

private:
    std::string label;
    bool enabled;
    int drawn = -1;  // last percentage (or whole second) drawn
};
