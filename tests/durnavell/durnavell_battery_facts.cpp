// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// What the battery needs to know of DurnaVell beyond its descriptor.
#include "battery_support.h"

namespace {

const PluginFactsRegistration facts([] {
    PluginFacts f;
    f.product = "DurnaVell";
    f.labelOutsideTable = "%";
    // |L - kR| <= 2, each blend <= 4, wet sum 2w*4 + 2y <= 10, level 2g -> 20.
    f.outputBound = 20.0;
    return f;
}());

}  // namespace
