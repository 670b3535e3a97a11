// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// What the battery needs to know of Minimal beyond its descriptor.
#include "battery_support.h"

namespace {

const PluginFactsRegistration facts([] {
    PluginFacts f;
    f.product = "Minimal";
    f.outputBound = 1.0;  // a level of at most 1 on one input sample
    return f;
}());

}  // namespace
