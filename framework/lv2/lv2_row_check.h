// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// What the LV2 data generator refuses to write: a row whose port would be
// invalid Turtle or a port a host cannot use. Checked before anything is
// written, so the build stops at the row instead of a later test tripping
// over the bundle.
#pragma once

#include <string>

#include "effect_description.h"

// The first row that cannot be written, as one line naming the plug-in and
// the row ("Tarvel: row 3 CutoffFreq (cutoff): ..."), or "" when every row
// can: a symbol that is no C identifier or is taken (by another row or by
// one of the fixed ports), a minimum or maximum that is not finite (the
// ends are written in increasing order, so a falling mapping is fine), a
// default or preset value that is not finite or lies outside the range.
std::string lv2RowProblem(const EffectInfo& info);
