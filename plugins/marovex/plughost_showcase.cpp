// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// plughost demo's showcase of Marovex: a deep chorus on both bands.
#include "suite_showcases.h"

namespace {

const ShowcaseRegistration registration({"Marovex",
                                         "a chorus: both bands wet and deep",
                                         {},
                                         {"LF Wet=0.6", "HF Wet=0.6", "LF Range=0.8", "HF Range=0.8", "LF Dry=0.7",
                                          "HF Dry=0.7"},
                                         {},
                                         false});

}  // namespace
