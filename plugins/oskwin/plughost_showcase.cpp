// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// plughost demo's showcase of Oskwin: a tremolo.
#include "plughost_parts.h"

namespace {

const ShowcaseRegistration registration([] {
    Showcase showcase;
    showcase.product = "Oskwin";
    showcase.purpose = "a tremolo: the level pulses about six times a second";
    showcase.settings = {"Frequency=6Hz", "Range=100%"};
    return showcase;
}());

}  // namespace
