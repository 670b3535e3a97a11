// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// A plug-in's key: the one place its identity is declared. Every name a
// host knows the plug-in by follows from it and never changes once
// published: the four-character unique id (given, not derived), the URN and
// the reverse-domain id built from the key word, the 128-bit class id and
// the category, from which each format's own class or feature words follow
// in that format's folder.
#pragma once

#include <cstdint>

enum class EffectCategory : uint8_t { Filter, Modulation, Chorus, Dynamics, StereoImage, Delay };

struct PluginKey {
    // Lower-case letters and digits, unique in the suite (the plug-in's
    // folder name): "tarvel".
    const char* word;
    // The four-character unique id hosts keep in their sessions.
    int32_t uniqueId;
    EffectCategory category;
};

// An identity text; long enough for any of them.
struct IdentityText {
    char text[96];
};

// "urn:fernwick-audio:suite:<word>".
IdentityText urnOf(const PluginKey& key);
// "audio.fernwick.suite.<word>", a reverse-domain style id of our own.
IdentityText reverseDomainIdOf(const PluginKey& key);

// A 16-byte class id, by the published rule for a class that replaces an
// older plug-in known by its four-character unique id and its name (so a
// host that meets the older plug-in in an old project finds this one):
// bytes 0..2 the letters V, S and T, 3..6 the unique id (most significant
// byte first), 7..15 the first nine bytes of the effect name (the name the
// older edition reports) in lower case, 0 past its end. Written as text,
// 32 hex digits in this byte order. Published: neither the unique id nor
// the effect name may change.
struct ClassId {
    uint8_t bytes[16];
};
ClassId classIdOf(const PluginKey& key, const char* effectName);

// "filter", "modulation", "chorus", "dynamics", "stereo image", "delay".
const char* categoryName(EffectCategory category);
