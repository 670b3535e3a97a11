// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// plughost demo's showcase of DurnaVell: a mid/side widening.
#include "suite_showcases.h"

namespace {

const ShowcaseRegistration registration({"DurnaVell",
                                         "a mid/side widening: the side signal raised against the mid",
                                         {},
                                         {"Wet=70%", "Dry=50%"},
                                         {},
                                         false});

}  // namespace
