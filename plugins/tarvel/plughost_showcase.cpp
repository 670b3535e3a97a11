// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// plughost demo's showcase of Tarvel: a resonant low-pass swept by its cutoff
// controller.
#include "suite_showcases.h"

namespace {

const ShowcaseRegistration registration(
    {"Tarvel",
     "a resonant low-pass swept by controller 74 (cutoff) up and down over the material",
     {},
     {"FilterType=0", "Resonance=0.8"},
     {74, 8, 120, 24},
     false});

}  // namespace
