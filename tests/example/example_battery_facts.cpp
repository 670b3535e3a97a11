// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// What the battery needs to know of Example beyond its descriptor.
#include "battery_support.h"

namespace {

const PluginFactsRegistration facts([] {
    PluginFacts f;
    f.product = "Example";
    f.outputBound = 2.0;  // a gain of at most 2 on one input sample
    return f;
}());

}  // namespace
