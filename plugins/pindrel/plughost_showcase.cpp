// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// plughost demo's showcase of Pindrel: its delay moved by its controller.
#include "plughost_parts.h"

namespace {

const ShowcaseRegistration registration([] {
    Showcase showcase;
    showcase.product = "Pindrel";
    showcase.purpose = "a short delay of both sides moved by controller 94: 0 to 127 frames (2.9 ms) and back";
    showcase.sweep.controller = 94;
    showcase.sweep.from = 0;
    showcase.sweep.to = 127;
    showcase.sweep.steps = 8;
    return showcase;
}());

}  // namespace
