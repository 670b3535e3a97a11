// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// plughost demo's showcase of Marovex: a deep chorus on both bands.
#include "plughost_parts.h"

namespace {

const ShowcaseRegistration registration([] {
    Showcase showcase;
    showcase.product = "Marovex";
    showcase.purpose = "a chorus: both bands wet and deep";
    showcase.settings = {"LF Wet=0.6", "HF Wet=0.6", "LF Range=0.8", "HF Range=0.8", "LF Dry=0.7", "HF Dry=0.7"};
    return showcase;
}());

}  // namespace
