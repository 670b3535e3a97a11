// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// plughost demo's showcase of Oskwin: a tremolo.
#include "suite_showcases.h"

namespace {

const ShowcaseRegistration registration(
    {"Oskwin", "a tremolo: the level pulses about six times a second", {}, {"Frequency=6Hz", "Range=100%"}, {}, false});

}  // namespace
