// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
#include "plugin_key.h"

#include <cstring>

#include "text.h"

namespace {

IdentityText joined(const char* prefix, const char* word) {
    IdentityText id{};
    copyText(id.text, prefix, sizeof(id.text));
    const size_t used = std::strlen(id.text);
    copyText(id.text + used, word, static_cast<int>(sizeof(id.text) - used));
    return id;
}

}  // namespace

IdentityText urnOf(const PluginKey& key) { return joined("urn:fernwick-audio:suite:", key.word); }

IdentityText reverseDomainIdOf(const PluginKey& key) { return joined("audio.fernwick.suite.", key.word); }

ClassId classIdOf(const PluginKey& key, const char* effectName) {
    ClassId id{{'V', 'S', 'T'}};
    const auto unique = static_cast<uint32_t>(key.uniqueId);
    for (int i = 0; i < 4; ++i) id.bytes[3 + i] = static_cast<uint8_t>(unique >> (24 - 8 * i));
    // Lower case of ASCII letters only, whatever the process locale.
    for (int i = 0; i < 9 && effectName != nullptr && effectName[i] != '\0'; ++i) {
        const auto c = static_cast<uint8_t>(effectName[i]);
        id.bytes[7 + i] = c >= 'A' && c <= 'Z' ? static_cast<uint8_t>(c - 'A' + 'a') : c;
    }
    return id;
}

const char* categoryName(EffectCategory category) {
    switch (category) {
        case EffectCategory::Filter: return "filter";
        case EffectCategory::Modulation: return "modulation";
        case EffectCategory::Chorus: return "chorus";
        case EffectCategory::Dynamics: return "dynamics";
        case EffectCategory::StereoImage: return "stereo image";
        case EffectCategory::Delay: return "delay";
    }
    return "";
}
