// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
#include <gtest/gtest.h>

#include <cstring>

#include "bare_plugin.h"

// Exercises the plug-in's speaker arrangement helpers, which allocate, copy and free through the
// address of the caller's pointer. A new arrangement has the requested channel count and type 0,
// and the test deletes both the arrangements it obtains. The speakers get distinct values before
// the copy, so a skipped or swapped entry shows. The later tests cover refused arguments and a
// copy whose source is its own destination.
TEST(SpeakerArrangement, NewDeleteAndCopy) {
    BarePlugin plugin(nullptr);
    VstSpeakerArrangement* source = nullptr;
    ASSERT_TRUE(plugin.newSpeakerArrangement(&source, 3));
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->numChannels, 3);
    EXPECT_EQ(source->type, 0);
    source->type = 7;
    for (int i = 0; i < 3; ++i) {
        VstSpeakerProperties& s = source->speakers[i];
        s.azimuth = 0.5f * i;
        s.elevation = 1.0f;
        s.radius = 2.0f;
        s.reserved = 3.0f;
        std::snprintf(s.name, sizeof s.name, "speaker %d", i);
        s.type = 10 + i;
        // Fill bytes 0x40, 0x41 and 0x42 differ per speaker, so the 28-byte comparison below also
        // notices entries copied from the wrong speaker.
        std::memset(s.future, 0x40 + i, sizeof s.future);
    }
    VstSpeakerArrangement* copy = nullptr;
    ASSERT_TRUE(plugin.copySpeakerArrangement(&copy, source));
    EXPECT_EQ(copy->type, 7);
    EXPECT_EQ(copy->numChannels, 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_STREQ(copy->speakers[i].name, source->speakers[i].name);
        EXPECT_EQ(copy->speakers[i].type, 10 + i);
        EXPECT_EQ(copy->speakers[i].azimuth, 0.5f * i);
        EXPECT_EQ(std::memcmp(copy->speakers[i].future, source->speakers[i].future, 28), 0);
    }
    // Re-using a pointer that holds an arrangement releases the old one first (ASan checks).
    ASSERT_TRUE(plugin.newSpeakerArrangement(&copy, 1));
    EXPECT_EQ(copy->numChannels, 1);
    EXPECT_TRUE(plugin.deleteSpeakerArrangement(&copy));
    EXPECT_EQ(copy, nullptr);
    // Deleting through a pointer that is already null must also answer true.
    EXPECT_TRUE(plugin.deleteSpeakerArrangement(&copy));
    EXPECT_TRUE(plugin.deleteSpeakerArrangement(&source));
}

TEST(SpeakerArrangement, NullAndInvalidArgumentsAnswerFalse) {
    BarePlugin plugin(nullptr);
    VstSpeakerProperties props{};
    EXPECT_FALSE(plugin.copySpeakerProperties(nullptr, &props));
    EXPECT_FALSE(plugin.copySpeakerProperties(&props, nullptr));
    VstSpeakerArrangement* target = nullptr;
    EXPECT_FALSE(plugin.copySpeakerArrangement(&target, nullptr));
    EXPECT_FALSE(plugin.newSpeakerArrangement(&target, -1));
    // Neither refused call may leave an allocation behind, which is why this test deletes nothing.
    EXPECT_EQ(target, nullptr);
}

TEST(SpeakerArrangement, CopyOntoItselfKeepsTheArrangement) {
    BarePlugin plugin(nullptr);
    VstSpeakerArrangement* arrangement = nullptr;
    ASSERT_TRUE(plugin.newSpeakerArrangement(&arrangement, 2));
    arrangement->type = 5;
    arrangement->speakers[1].type = 9;
    // Releasing the destination first, as happens when a held pointer is re-used, would destroy
    // the source here.
    EXPECT_TRUE(plugin.copySpeakerArrangement(&arrangement, arrangement));  // ASan: no use after free
    ASSERT_NE(arrangement, nullptr);
    EXPECT_EQ(arrangement->numChannels, 2);
    EXPECT_EQ(arrangement->type, 5);
    EXPECT_EQ(arrangement->speakers[1].type, 9);
    EXPECT_TRUE(plugin.deleteSpeakerArrangement(&arrangement));
}
