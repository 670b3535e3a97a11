// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// plughost demo's showcase of Example (in plughost's tests only).
#include "plughost_parts.h"

namespace {

const ShowcaseRegistration registration([] {
    Showcase showcase;
    showcase.product = "Example";
    showcase.purpose = "the sides swapped at half the level";
    showcase.programs = {"Swapped"};
    showcase.settings = {"Gain=0.25"};
    return showcase;
}());

}  // namespace
