// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// What the battery needs to know of Pindrel beyond its descriptor.
#include "battery_support.h"

namespace {

const PluginFactsRegistration facts([] {
    PluginFacts f;
    f.product = "Pindrel";
    f.outputBound = 1.0;  // samples are only moved
    return f;
}());

}  // namespace
