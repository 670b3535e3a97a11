// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// The bodies of several plug-ins by product, for the build's tools and the
// tests that read what the bodies declare (their controllers, for one):
// the build's suite_body_registry writes the definition for the plug-ins it
// is given.
#pragma once

#include <memory>
#include <vector>

#include "effect_body.h"

struct SuiteBody {
    const char* product;
    std::unique_ptr<EffectBody> (*make)();  // throws std::bad_alloc where the memory cannot be had
};

const std::vector<SuiteBody>& suiteBodies();
