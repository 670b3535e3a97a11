// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
#include <gtest/gtest.h>

#include <cstring>

#include "bare_plugin.h"
#include "entry.h"

namespace {
// Minimal host for these tests. The non-zero version answer matters because createInstance gives
// no instance to a host that answers zero; every other request gets 0.
intptr_t VST_CALL versionHost(AEffect*, int32_t opcode, int32_t, intptr_t, void*, float) {
    return opcode == audioMasterVersion ? 2400 : 0;
}
}  // namespace

TEST(Descriptor, LayoutMatchesTheHostAbiForThisPointerWidth) {
    const bool wide = sizeof(void*) == 8;
    // The two sizes differ because pointers and pointer-sized integers grow from 4 to 8 bytes.
    // With 64-bit pointers, future starts at 136 and 56 bytes follow, giving 192; with 32-bit
    // pointers it starts at 88, giving 144.
    EXPECT_EQ(sizeof(AEffect), wide ? 192u : 144u);
    struct Field {
        size_t offset, expected32, expected64;
    };
    // Each row holds the 32-bit offset, then the 64-bit one. Alignment explains the gaps in the
    // wide layout: magic takes 4 bytes, yet dispatcher starts at 8, and flags at 56 is followed by
    // 4 bytes of padding before resvd1 at 64. Reordering or inserting a member shifts the later
    // rows.
    const Field fields[] = {
        {offsetof(AEffect, magic), 0, 0},
        {offsetof(AEffect, dispatcher), 4, 8},
        {offsetof(AEffect, process), 8, 16},
        {offsetof(AEffect, setParameter), 12, 24},
        {offsetof(AEffect, getParameter), 16, 32},
        {offsetof(AEffect, numPrograms), 20, 40},
        {offsetof(AEffect, numParams), 24, 44},
        {offsetof(AEffect, numInputs), 28, 48},
        {offsetof(AEffect, numOutputs), 32, 52},
        {offsetof(AEffect, flags), 36, 56},
        {offsetof(AEffect, resvd1), 40, 64},
        {offsetof(AEffect, resvd2), 44, 72},
        {offsetof(AEffect, initialDelay), 48, 80},
        {offsetof(AEffect, realQualities), 52, 84},
        {offsetof(AEffect, offQualities), 56, 88},
        {offsetof(AEffect, ioRatio), 60, 92},
        {offsetof(AEffect, object), 64, 96},
        {offsetof(AEffect, user), 68, 104},
        {offsetof(AEffect, uniqueID), 72, 112},
        {offsetof(AEffect, version), 76, 116},
        {offsetof(AEffect, processReplacing), 80, 120},
        {offsetof(AEffect, reservedSlot), 84, 128},
        {offsetof(AEffect, future), 88, 136},
    };
    for (const Field& f : fields) EXPECT_EQ(f.offset, wide ? f.expected64 : f.expected32);
}

TEST(Descriptor, CoreDefaultsAndBackPointer) {
    AEffect* e = createInstance<BarePlugin>(versionHost);
    ASSERT_NE(e, nullptr);
    const auto* bytes = reinterpret_cast<const unsigned char*>(e);
    // The magic number is checked bytewise as well as by value, which pins the little-endian order
    // in memory: 0x56737450 is stored as 50 74 73 56.
    EXPECT_EQ(bytes[0], 0x50);
    EXPECT_EQ(bytes[1], 0x74);
    EXPECT_EQ(bytes[2], 0x73);
    EXPECT_EQ(bytes[3], 0x56);
    EXPECT_EQ(e->magic, 0x56737450);
    EXPECT_EQ(e->numPrograms, 4);
    EXPECT_EQ(e->numParams, 3);
    EXPECT_EQ(e->numInputs, 1);
    EXPECT_EQ(e->numOutputs, 2);
    EXPECT_EQ(e->flags, 0);
    EXPECT_EQ(e->initialDelay, 0);
    EXPECT_EQ(e->ioRatio, 1.0f);
    EXPECT_EQ(e->uniqueID, 0x4e6f4566);
    EXPECT_EQ(e->version, 1);
    EXPECT_EQ(e->user, nullptr);
    // The object field is an untyped pointer to the PluginCore part, so the cast goes through
    // PluginCore first and only then down to the derived class. The next check confirms that the
    // object points back to the same record.
    auto* plugin = static_cast<BarePlugin*>(static_cast<PluginCore*>(e->object));
    EXPECT_EQ(plugin->effectRecord(), e);
    // The reserved area (the last 60 bytes of the 32-bit record) is zero.
    const unsigned char* reserved = bytes + offsetof(AEffect, reservedSlot);
    // Covers 144 - 84 = 60 bytes in the 32-bit layout and 192 - 128 = 64 in the 64-bit one.
    for (size_t i = 0; i < sizeof(AEffect) - offsetof(AEffect, reservedSlot); ++i) EXPECT_EQ(reserved[i], 0);
    EXPECT_EQ(e->dispatcher(e, effClose, 0, 0, nullptr, 0.0f), 1);
}

TEST(Descriptor, SettersWriteTheirFieldOnly) {
    AEffect* e = createInstance<BarePlugin>(versionHost);
    auto* plugin = static_cast<PluginExtended*>(static_cast<PluginCore*>(e->object));
    plugin->setFlagCanMono(true);
    plugin->setFlagCanReplacing(true);
    // Equality with the whole word, not a bit test, shows that the two setters touch just bits 0x8
    // and 0x10.
    EXPECT_EQ(e->flags, 0x18);
    plugin->setFlagHasVu(true);
    plugin->setFlagHasClip(true);
    plugin->setFlagProgramChunks(true);
    plugin->setFlagIsSynth(true);
    plugin->setFlagNoSoundInStop(true);
    plugin->setFlagExtIsAsync(true);
    plugin->setFlagExtHasBuffer(true);
    // The setters have to add their bit to those already set. An assignment would lose the earlier
    // 0x18 and fail this comparison with 0xf3e.
    EXPECT_EQ(e->flags, 0x18 | 0x4 | 0x2 | 0x20 | 0x100 | 0x200 | 0x400 | 0x800);
    EXPECT_EQ(e->dispatcher(e, effGetPlugCategory, 0, 0, nullptr, 0.0f), kPlugCategSynth);
    // The category answer follows the synth flag, so clearing the flag must bring back the unknown
    // category.
    plugin->setFlagIsSynth(false);
    EXPECT_EQ(e->dispatcher(e, effGetPlugCategory, 0, 0, nullptr, 0.0f), kPlugCategUnknown);
    plugin->setUniqueId(0x12345678);
    plugin->setNumInputs(2);
    plugin->setNumOutputs(6);
    plugin->setInitialDelay(25);
    plugin->setRealQualities(3);
    plugin->setOffQualities(4);
    EXPECT_EQ(e->uniqueID, 0x12345678);
    EXPECT_EQ(e->numInputs, 2);
    EXPECT_EQ(e->numOutputs, 6);
    EXPECT_EQ(e->initialDelay, 25);
    EXPECT_EQ(e->realQualities, 3);
    EXPECT_EQ(e->offQualities, 4);
    e->dispatcher(e, effClose, 0, 0, nullptr, 0.0f);
}
