// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// plughost demo's showcase of Tarvel: a resonant low-pass swept by its cutoff
// controller.
#include "plughost_parts.h"

namespace {

const ShowcaseRegistration registration([] {
    Showcase showcase;
    showcase.product = "Tarvel";
    showcase.purpose = "a resonant low-pass swept by controller 74 (cutoff) up and down over the material";
    showcase.settings = {"FilterType=0", "Resonance=0.8"};
    showcase.sweep.controller = 74;
    showcase.sweep.from = 8;
    showcase.sweep.to = 120;
    showcase.sweep.steps = 24;
    return showcase;
}());

}  // namespace
