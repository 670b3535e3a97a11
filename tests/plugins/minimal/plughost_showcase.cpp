// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// plughost demo's showcase of Minimal (in plughost's tests only).
#include "plughost_parts.h"

namespace {

const ShowcaseRegistration registration([] {
    Showcase showcase;
    showcase.product = "Minimal";
    showcase.purpose = "the input at a fifth of its level";
    showcase.settings = {"Level=0.2"};
    return showcase;
}());

}  // namespace
