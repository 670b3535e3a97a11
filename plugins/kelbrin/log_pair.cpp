// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
#include "log_pair.h"

#include <cmath>

namespace log_pair {
namespace {

// ln(start) and the inverse's rounding worked out in long double (64 bits
// where the long double is the x87 format); ln(start) split in two, the
// high part the nearest double.
Tables makeTables() {
    Tables t{};
    for (int i = 0; i < base2::kTableSize; ++i) {
        const long double start = 1.0L + static_cast<long double>(i) / base2::kTableSize;
        const long double value = std::log(start);
        TableStep& step = t.step[i];
        step.logHigh = static_cast<double>(value);
        step.logLow = static_cast<double>(value - static_cast<long double>(step.logHigh));
        step.inverse = static_cast<double>(1.0L / start);
        step.inverseError = static_cast<double>(1.0L / start - static_cast<long double>(step.inverse));
    }
    return t;
}

}  // namespace

const Tables kTables = makeTables();

}  // namespace log_pair
