// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// What the battery needs to know of Oskwin beyond its descriptor.
#include "battery_support.h"

namespace {

const PluginFactsRegistration facts([] {
    PluginFacts f;
    f.product = "Oskwin";
    // |x| <= R, so the tremolo gain (1 - R) + (x + R)/2 and the panning gains
    // (2 - R)/2 +- x/2 stay <= 1 on the wet share; the dry share is
    // (1 - wet) * 2 * Output: wet * 1 + (1 - wet) * 2 <= 2.
    f.outputBound = 2.0;
    return f;
}());

}  // namespace
