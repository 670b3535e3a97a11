// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
#include "clap_features.h"

#include <clap/plugin-features.h>

ClapFeatures clapFeaturesOf(EffectCategory category) {
    const char* kind = CLAP_PLUGIN_FEATURE_UTILITY;
    const char* second = nullptr;
    switch (category) {
        case EffectCategory::Filter: kind = CLAP_PLUGIN_FEATURE_FILTER; break;
        case EffectCategory::Modulation: kind = CLAP_PLUGIN_FEATURE_TREMOLO; break;
        case EffectCategory::Chorus: kind = CLAP_PLUGIN_FEATURE_CHORUS; break;
        case EffectCategory::Dynamics: kind = CLAP_PLUGIN_FEATURE_COMPRESSOR; break;
        case EffectCategory::StereoImage:
            kind = CLAP_PLUGIN_FEATURE_UTILITY;
            second = CLAP_PLUGIN_FEATURE_MIXING;
            break;
        case EffectCategory::Delay: kind = CLAP_PLUGIN_FEATURE_DELAY; break;
    }
    if (second != nullptr)
        return {{CLAP_PLUGIN_FEATURE_AUDIO_EFFECT, kind, second, CLAP_PLUGIN_FEATURE_STEREO, nullptr}};
    return {{CLAP_PLUGIN_FEATURE_AUDIO_EFFECT, kind, CLAP_PLUGIN_FEATURE_STEREO, nullptr, nullptr}};
}
