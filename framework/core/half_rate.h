// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// Frequency controls that run up to the top of the audio band end at
// 1000 k - 20 Hz above 20 Hz, where k is the whole number of kilohertz in
// half the sample rate.
#pragma once

#include <cstdint>

#include "text.h"

// rate x 0.5 x 0.001 in float, the fraction dropped: the float constant
// 0.001 lies a hair above 1/1000, so multiples of 2000 Hz give k exactly.
inline int32_t wholeKilohertzInHalfRate(float sampleRate) { return truncToInt32(sampleRate * 0.5f * 0.001f); }
