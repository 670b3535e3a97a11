// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// The one plug-in body a format-free deliverable (the LV2 edition, its data
// generator) is built around; the build writes the definition from the
// plug-in's BODY (framework/lv2/CMakeLists.txt).
#pragma once

#include <memory>

#include "effect_body.h"

// Throws std::bad_alloc where the memory cannot be had.
std::unique_ptr<EffectBody> createEffectBody();
