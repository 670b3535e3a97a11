// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// plughost demo's showcase of DurnaVell: a mid/side widening.
#include "plughost_parts.h"

namespace {

const ShowcaseRegistration registration([] {
    Showcase showcase;
    showcase.product = "DurnaVell";
    showcase.purpose = "a mid/side widening: the side signal raised against the mid";
    showcase.settings = {"Wet=70%", "Dry=50%"};
    return showcase;
}());

}  // namespace
