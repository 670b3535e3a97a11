// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// Control changes from raw MIDI bytes, and the parameter each one moves.
#include <gtest/gtest.h>

#include "control_change.h"
#include "delay_body.h"
#include "filter_body.h"
#include "fixture_body.h"

TEST(ControlChange, EveryChannelDecodesOtherMessagesDoNot) {
    for (int channel = 0; channel < 16; ++channel) {
        const uint8_t bytes[3] = {static_cast<uint8_t>(0xB0 | channel), 74, 100};
        ControlChange change{};
        ASSERT_TRUE(decodeControlChange(bytes, 3, &change)) << channel;
        EXPECT_EQ(change.channel, channel);
        EXPECT_EQ(change.controller, 74);
        EXPECT_EQ(change.value, 100);
    }
    const uint8_t masked[4] = {0xB3, 0xCA, 0xFF, 0x12};  // top bits dropped, a fourth byte ignored
    ControlChange change{};
    ASSERT_TRUE(decodeControlChange(masked, 4, &change));
    EXPECT_EQ(change.controller, 0x4A);
    EXPECT_EQ(change.value, 0x7F);

    const uint8_t others[][3] = {{0x90, 74, 100}, {0x80, 74, 0}, {0xA0, 74, 1}, {0xC0, 5, 0},
                                 {0xE0, 0, 64},   {0xF0, 74, 1}, {0x74, 100, 0}};
    for (const auto& bytes : others) {
        ControlChange untouched{-1, -1, -1};
        EXPECT_FALSE(decodeControlChange(bytes, 3, &untouched)) << int(bytes[0]);
        EXPECT_EQ(untouched.controller, -1);
    }
    const uint8_t shortMessage[2] = {0xB0, 74};
    EXPECT_FALSE(decodeControlChange(shortMessage, 2, &change));
    EXPECT_FALSE(decodeControlChange(nullptr, 3, &change));
}

TEST(ControlChange, MovesTheRowThatFollowsTheController) {
    const FilterBody tarvel;
    const DelayBody pindrel;
    struct Case {
        const EffectBody& body;
        ControlChange change;
        int32_t index;
        float value;
    };
    // Tarvel: 74 cutoff (3) and 71 resonance (2), v = c x (the float nearest
    // 1/127); Pindrel: 94 the delay (0), v = c / 127 so 127 gives 1.
    const Case cases[] = {
        {tarvel, {0, 74, 127}, 3, 1.0f},
        {tarvel, {15, 71, 0}, 2, 0.0f},
        {tarvel, {9, 74, 64}, 3, 64.0f * 0.007874015718698502f},
        {pindrel, {3, 94, 127}, 0, 1.0f},
        {pindrel, {0, 94, 1}, 0, -1.0f},  // only checked to be on the row, below
    };
    for (const Case& c : cases) {
        ParameterChange parameter{};
        ASSERT_TRUE(parameterChangeOf(c.body, c.change, &parameter)) << c.change.controller;
        EXPECT_EQ(parameter.index, c.index);
        if (c.value >= 0.0f) {
            EXPECT_EQ(parameter.value, c.value);
        }
    }
    ParameterChange none{-7, 0.0f};
    EXPECT_FALSE(parameterChangeOf(tarvel, {0, 1, 64}, &none));
    EXPECT_FALSE(parameterChangeOf(pindrel, {0, 74, 64}, &none));
    EXPECT_EQ(none.index, -7);
}
