// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
#include <fstream>
#include <sstream>

#include "bench_edition.h"

BenchChange benchChangeOf(const std::string& product) {
    // The build's list of the controllers the bodies' rows declare, one a
    // line: "<Product> <controller> <row> <name>", in row order.
    BenchChange change;
    std::ifstream list(SUITE_MIDI_CONTROLLERS);
    for (std::string line; std::getline(list, line);) {
        std::istringstream fields(line);
        std::string name;
        int controller = -1;
        int32_t row = -1;
        if (!(fields >> name >> controller >> row) || name != product) continue;
        if (change.controller < 0 || row < change.row) change = {row, controller};
    }
    return change;
}
