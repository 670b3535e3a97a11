// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
#include "base_two.h"

#include <cmath>

namespace base2 {
namespace {

// Worked out in long double and rounded once, so each entry is the double
// nearest its true value.
Tables makeTables() {
    Tables t{};
    for (int i = 0; i < kTableSize; ++i) {
        const long double start = 1.0L + static_cast<long double>(i) / kTableSize;
        t.inverse[i] = static_cast<double>(1.0L / start);
        t.logStart[i] = static_cast<double>(std::log2(start));
        t.power[i] = static_cast<double>(std::exp2(static_cast<long double>(i) / kTableSize));
    }
    return t;
}

}  // namespace

const Tables kTables = makeTables();

}  // namespace base2
