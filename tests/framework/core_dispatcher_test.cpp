// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
#include <gtest/gtest.h>

#include <cstring>

#include "bare_plugin.h"
#include "entry.h"

namespace {

// Claims version 2400 so that createInstance goes ahead, and answers 0 to everything else.
intptr_t VST_CALL quietHost(AEffect*, int32_t opcode, int32_t, intptr_t, void*, float) {
    return opcode == audioMasterVersion ? 2400 : 0;
}

class CoreDispatcher : public ::testing::Test {
protected:
    void SetUp() override {
        // Must come before createInstance, because the plug-in's constructor already counts
        // itself.
        bareCounters() = BareCounters{};
        effect = createInstance<ProbePlugin>(quietHost);
        ASSERT_NE(effect, nullptr);
        plugin = static_cast<ProbePlugin*>(static_cast<PluginCore*>(effect->object));
    }
    void TearDown() override {
        // GoogleTest runs TearDown even after a fatal failure in SetUp, so effect can still be
        // null here. Closing also destroys the plug-in, which is why nothing deletes it
        // separately.
        if (effect) effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f);
    }
    intptr_t dispatch(int32_t opcode, int32_t index = 0, intptr_t value = 0, void* ptr = nullptr, float opt = 0.0f) {
        return effect->dispatcher(effect, opcode, index, value, ptr, opt);
    }

    AEffect* effect = nullptr;
    ProbePlugin* plugin = nullptr;
};

}  // namespace

TEST_F(CoreDispatcher, SetProgramKeepsWithinTheBank) {
    struct Case {
        intptr_t value;
        int32_t expected;
    };
    // The order matters, since a rejected value leaves the previous program selected. The bank has
    // the default 4 programs, so 0 to 3 are valid: 3 is taken, 4 and -1 leave it at 3, 0 is taken,
    // and both large values leave it at 0.
    const Case cases[] = {{3, 3}, {4, 3}, {-1, 3}, {0, 0}, {100000, 0}, {-2147483647, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(dispatch(effSetProgram, 0, c.value), 0);
        EXPECT_EQ(dispatch(effGetProgram), c.expected) << "value " << c.value;
    }
}

TEST_F(CoreDispatcher, VuIsScaledAndTruncated) {
    struct Case {
        float vu;
        intptr_t expected;
    };
    // The scale is 32767 and the fraction is dropped towards zero: 0.5 gives 16383.5 and answers
    // 16383, while -0.5 answers -16383, not -16384.
    const Case cases[] = {{0.5f, 16383}, {-0.5f, -16383}, {0.0f, 0}, {1.0f, 32767}};
    for (const Case& c : cases) {
        plugin->vu = c.vu;
        EXPECT_EQ(dispatch(effGetVu), c.expected) << c.vu;
    }
    // Converting NaN to an integer is undefined in C++, so the dispatcher has to give a definite 0
    // for it.
    plugin->vu = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(dispatch(effGetVu), 0);
}

TEST_F(CoreDispatcher, MainsChangedSuspendsOnZeroAndResumesOtherwise) {
    dispatch(effMainsChanged, 0, 2);
    EXPECT_EQ(bareCounters().resumed, 1);
    dispatch(effMainsChanged, 0, 0);
    EXPECT_EQ(bareCounters().suspended, 1);
    // A negative value counts as on, just like the 2 above: only zero suspends.
    dispatch(effMainsChanged, 0, -1);
    EXPECT_EQ(bareCounters().resumed, 2);
}

TEST_F(CoreDispatcher, FixedAnswers) {
    EXPECT_EQ(dispatch(effIdentify), 0x4e764566);
    // Opcodes beyond the known range, negative ones included, must fall through to 0 without
    // touching anything.
    for (int32_t opcode : {16, 17, 18, 20, 21, 99, -5, 1000}) EXPECT_EQ(dispatch(opcode), 0) << opcode;
    // Without an editor the editor opcodes answer 0.
    char rect[64] = {};
    for (int32_t opcode : {effEditGetRect, effEditOpen, effEditClose, effEditIdle})
        EXPECT_EQ(dispatch(opcode, 0, 0, rect), 0);
}

TEST_F(CoreDispatcher, ChunkPassesIsPresetFromIndex) {
    void* data = nullptr;
    // Any non-zero index means a single preset, hence 5 and not 1. The 7 is what ProbePlugin's
    // getChunk returns, so it also shows that the answer is passed on unchanged.
    EXPECT_EQ(dispatch(effGetChunk, 5, 0, &data), 7);
    EXPECT_TRUE(bareCounters().lastChunkIsPreset);
    EXPECT_EQ(dispatch(effGetChunk, 0, 0, &data), 7);
    EXPECT_FALSE(bareCounters().lastChunkIsPreset);
    // ProbePlugin does not override setChunk, so this is the framework's default answer.
    EXPECT_EQ(dispatch(effSetChunk, 0, 4, &data), 0);
}

TEST_F(CoreDispatcher, SampleRateAndBlockSizeAreStored) {
    dispatch(effSetSampleRate, 0, 0, nullptr, 96000.0f);
    // The rate travels in the float argument, the block size in value.
    dispatch(effSetBlockSize, 0, 256);
    EXPECT_EQ(plugin->sampleRate.load(), 96000.0f);
    EXPECT_EQ(plugin->blockSize.load(), 256);
    EXPECT_EQ(plugin->currentSampleRate(), 96000.0f);
    EXPECT_EQ(plugin->currentBlockSize(), 256);
}

TEST(CoreDefaults, TextOperationsThatAreNotOverriddenWriteEmptyStrings) {
    AEffect* e = createInstance<BarePlugin>(quietHost);
    ASSERT_NE(e, nullptr);
    for (int32_t opcode : {effGetParamName, effGetParamLabel, effGetParamDisplay, effGetProgramName}) {
        char text[32];
        // The filler shows how much is written: a lone terminator at text[0], with text[1] left as
        // it was.
        std::memset(text, 'x', sizeof text);
        EXPECT_EQ(e->dispatcher(e, opcode, 1, 0, text, 0.0f), 0);
        EXPECT_EQ(text[0], '\0') << opcode;
        EXPECT_EQ(text[1], 'x') << opcode;
        // A null text pointer is never written through.
        EXPECT_EQ(e->dispatcher(e, opcode, 1, 0, nullptr, 0.0f), 0);
    }
    EXPECT_EQ(e->getParameter(e, 0), 0.0f);
    e->setParameter(e, 0, 0.5f);  // does nothing, must not crash
    EXPECT_EQ(e->dispatcher(e, effGetVu, 0, 0, nullptr, 0.0f), 0);
    e->dispatcher(e, effClose, 0, 0, nullptr, 0.0f);
}
