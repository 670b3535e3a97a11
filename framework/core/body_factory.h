// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// The one plug-in body an edition built around a body alone (and its data
// generators) creates; the build writes the definition from the plug-in's
// BODY in its CMakeLists.txt.
#pragma once

#include <memory>

#include "effect_body.h"

// Throws std::bad_alloc where the memory cannot be had.
std::unique_ptr<EffectBody> createEffectBody();
