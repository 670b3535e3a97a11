// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// The CLAP feature words of a plug-in: its category's, then "audio-effect"
// and "stereo", ending in a null entry as the descriptor wants.
#pragma once

#include "plugin_key.h"

struct ClapFeatures {
    const char* words[5];
};

ClapFeatures clapFeaturesOf(EffectCategory category);
