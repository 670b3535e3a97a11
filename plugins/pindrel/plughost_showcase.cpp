// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// plughost demo's showcase of Pindrel: its delay moved by its controller.
#include "suite_showcases.h"

namespace {

const ShowcaseRegistration registration(
    {"Pindrel",
     "a short delay of both sides moved by controller 94: 0 to 127 frames (2.9 ms) and back",
     {},
     {},
     {94, 0, 127, 8},
     false});

}  // namespace
