// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// The LV2 class (of the LV2 core vocabulary) a plug-in's category gives.
#pragma once

#include "plugin_key.h"

inline const char* lv2PluginClassOf(EffectCategory category) {
    switch (category) {
        case EffectCategory::Filter: return "FilterPlugin";
        case EffectCategory::Modulation: return "ModulatorPlugin";
        case EffectCategory::Chorus: return "ChorusPlugin";
        case EffectCategory::Dynamics: return "CompressorPlugin";
        case EffectCategory::StereoImage: return "SpatialPlugin";
        case EffectCategory::Delay: return "DelayPlugin";
    }
    return "Plugin";
}
