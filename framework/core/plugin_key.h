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

// A 16-byte class id: bytes 0..3 "FwAS", 4..7 the unique id (most
// significant byte first), 8..15 the 64-bit FNV-1a hash of the word (most
// significant byte first). Not yet published: the first edition that names
// classes by such an id fixes it (and may change this derivation until then).
struct ClassId {
    uint8_t bytes[16];
};
ClassId classIdOf(const PluginKey& key);

// "filter", "modulation", "chorus", "dynamics", "stereo image", "delay".
const char* categoryName(EffectCategory category);
