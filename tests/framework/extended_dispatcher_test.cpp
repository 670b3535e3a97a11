// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
#include <gtest/gtest.h>

#include "bare_plugin.h"
#include "entry.h"

namespace {

// Answers the version query with 2400, which createInstance needs, and leaves all other requests
// at 0.
intptr_t VST_CALL quietHost(AEffect*, int32_t opcode, int32_t, intptr_t, void*, float) {
    return opcode == audioMasterVersion ? 2400 : 0;
}

// Each answering method returns a different number, so a test can tell from the dispatcher's
// result which one was reached. The key methods also keep a copy of the record, because they
// receive it by reference and the test reads it after the call.
struct KeyRecorder : PluginEditor {
    VstKeyCode last{};
    int32_t editGetRect(void*) override { return 11; }
    int32_t editOpen(void*) override { return 12; }
    void editClose() override {}
    void editIdle() override {}
    int32_t editKeyDown(VstKeyCode& key) override {
        last = key;
        return 5;
    }
    int32_t editKeyUp(VstKeyCode& key) override {
        last = key;
        return 6;
    }
    int32_t setEditKnobMode(int32_t mode) override { return mode + 1; }
};

struct EditorPlugin : BarePlugin {
    // Both pointers name the same object: editor hands it to the framework, which frees it on
    // close, and recorder keeps the concrete type for the tests. Do not delete it through
    // recorder, or it would be freed twice.
    explicit EditorPlugin(audioMasterCallback host) : BarePlugin(host) { editor = recorder = new KeyRecorder; }
    KeyRecorder* recorder;
};

// Uses ProbePlugin with its answers at their defaults, so a result comes from the framework unless
// ProbePlugin overrides the method. Each test gets a new instance, closed afterwards through the
// dispatcher.
class ExtendedDispatcher : public ::testing::Test {
protected:
    void SetUp() override {
        effect = createInstance<ProbePlugin>(quietHost);
        ASSERT_NE(effect, nullptr);
        plugin = static_cast<ProbePlugin*>(static_cast<PluginCore*>(effect->object));
    }
    void TearDown() override { effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f); }
    intptr_t dispatch(int32_t opcode, int32_t index = 0, intptr_t value = 0, void* ptr = nullptr, float opt = 0.0f) {
        return effect->dispatcher(effect, opcode, index, value, ptr, opt);
    }
    AEffect* effect = nullptr;
    ProbePlugin* plugin = nullptr;
};

}  // namespace

TEST_F(ExtendedDispatcher, DefaultAnswers) {
    // One buffer serves as the text or record argument of many rows. Only the return values are
    // compared, so whatever a row leaves in it is of no concern to the others.
    char text[128] = "keyword";
    struct Case {
        int32_t opcode;
        int32_t index;
        intptr_t value;
        void* ptr;
        intptr_t expected;
    };
    // Most rows expect 0, and the exceptions deserve care when a default changes. Automation is
    // answered with 1 even for index 99, beyond the 3 parameters. Connecting pins and the number
    // of program categories also give 1, the current MIDI program gives -1, and the total sample
    // count comes back as given, here 4096. The last row is an opcode without a handler.
    const Case cases[] = {
        {effProcessEvents, 0, 0, nullptr, 0},
        {effCanBeAutomated, 0, 0, nullptr, 1},
        {effCanBeAutomated, 99, 0, nullptr, 1},
        {effString2Parameter, 0, 0, text, 0},
        {effGetNumProgramCategories, 0, 0, nullptr, 1},
        {effCopyProgram, 1, 0, nullptr, 0},
        {effConnectInput, 0, 1, nullptr, 1},
        {effConnectOutput, 1, 0, nullptr, 1},
        {effGetInputProperties, 0, 0, text, 0},
        {effGetOutputProperties, 0, 0, text, 0},
        {effGetPlugCategory, 0, 0, nullptr, 0},
        {effGetCurrentPosition, 0, 0, nullptr, 0},
        {effGetDestinationBuffer, 0, 0, nullptr, 0},
        {effOfflineNotify, 1, 0, nullptr, 0},
        {effOfflinePrepare, 0, 0, nullptr, 0},
        {effOfflineRun, 0, 0, nullptr, 0},
        {effProcessVarIo, 0, 0, nullptr, 0},
        {effSetSpeakerArrangement, 0, 0, nullptr, 0},
        {effSetBypass, 0, 1, nullptr, 0},
        {effGetEffectName, 0, 0, text, 0},
        {effGetErrorText, 0, 0, text, 0},
        {effGetVendorString, 0, 0, text, 0},
        {effGetProductString, 0, 0, text, 0},
        {effGetVendorVersion, 0, 0, nullptr, 0},
        {effVendorSpecific, 1, 2, nullptr, 0},
        {effCanDo, 0, 0, text, 0},
        {effGetTailSize, 0, 0, nullptr, 0},
        {effIdle, 0, 0, nullptr, 0},
        {effGetIcon, 0, 0, nullptr, 0},
        {effSetViewPosition, 1, 2, nullptr, 0},
        {effGetParameterProperties, 0, 0, text, 0},
        {effKeysRequired, 0, 0, nullptr, 1},
        {effGetVstVersion, 0, 0, nullptr, 2300},
        {effEditKeyDown, 65, 1, nullptr, 0},
        {effEditKeyUp, 65, 1, nullptr, 0},
        {effSetEditKnobMode, 0, 2, nullptr, 0},
        {effGetMidiProgramName, 0, 0, text, 0},
        {effGetCurrentMidiProgram, 0, 0, text, -1},
        {effGetMidiProgramCategory, 0, 0, text, 0},
        {effHasMidiProgramsChanged, 0, 0, nullptr, 0},
        {effGetMidiKeyName, 0, 0, text, 0},
        {effBeginSetProgram, 0, 0, nullptr, 0},
        {effEndSetProgram, 0, 0, nullptr, 0},
        {effShellGetNextPlugin, 0, 0, text, 0},
        {effStartProcess, 0, 0, nullptr, 0},
        {effStopProcess, 0, 0, nullptr, 0},
        {effSetTotalSampleToProcess, 0, 4096, nullptr, 4096},
        {effSetPanLaw, 0, 0, nullptr, 0},
        {effBeginLoadBank, 0, 0, text, 0},
        {effBeginLoadProgram, 0, 0, text, 0},
        {77, 0, 0, nullptr, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(dispatch(c.opcode, c.index, c.value, c.ptr), c.expected) << "opcode " << c.opcode;
}

TEST_F(ExtendedDispatcher, KeysRequiredIsInverted) {
    // The dispatcher answers 1 when keysRequired() is false, as in the table of defaults, and 0
    // when it is true.
    plugin->keys = true;
    EXPECT_EQ(dispatch(effKeysRequired), 0);
}

TEST_F(ExtendedDispatcher, BlockSizeAndSampleRateAreStoredAndAnswerOne) {
    // One opcode carries both settings: the block size in value and the rate in opt. Unlike the
    // two separate opcodes, it answers 1.
    EXPECT_EQ(dispatch(effSetBlockSizeAndSampleRate, 0, 333, nullptr, 22050.0f), 1);
    EXPECT_EQ(plugin->blockSize.load(), 333);
    EXPECT_EQ(plugin->sampleRate.load(), 22050.0f);
}

TEST_F(ExtendedDispatcher, ProgramNameIndexedPassesValueAsCategory) {
    char text[64] = {};
    // Index and value differ on purpose: with 2 and 3, swapping category and index would show at
    // once. The 1 is the true returned by ProbePlugin.
    EXPECT_EQ(dispatch(effGetProgramNameIndexed, 2, 3, text), 1);
    EXPECT_EQ(plugin->categoryArg, 3);
    EXPECT_EQ(plugin->indexArg, 2);
}

TEST_F(ExtendedDispatcher, GetSpeakerArrangementWritesNullThroughBoth) {
    // Both pointers start out non-null, so finding null afterwards proves that they were written.
    // The marker is only an address and is not read as an arrangement.
    int marker = 0;
    VstSpeakerArrangement* input = reinterpret_cast<VstSpeakerArrangement*>(&marker);
    VstSpeakerArrangement* output = reinterpret_cast<VstSpeakerArrangement*>(&marker);
    // The two out-pointers travel differently: the address of input is packed into value, that of
    // output goes in ptr. Null is written to both even though the answer is 0.
    EXPECT_EQ(dispatch(effGetSpeakerArrangement, 0, reinterpret_cast<intptr_t>(&input), &output), 0);
    EXPECT_EQ(input, nullptr);
    EXPECT_EQ(output, nullptr);
}

TEST_F(ExtendedDispatcher, SetChunkReachesTheCoreDispatcher) {
    char data[4] = {};
    // The extended dispatcher has to hand on opcodes that it does not handle itself. Without that,
    // the identify query below would answer 0 instead of its constant.
    EXPECT_EQ(dispatch(effSetChunk, 0, 4, data), 0);
    EXPECT_EQ(dispatch(effIdentify), 0x4e764566);
}

TEST(ExtendedEditor, KeyRecordIsBuiltFromIndexValueAndOpt) {
    AEffect* e = createInstance<EditorPlugin>(quietHost);
    ASSERT_NE(e, nullptr);
    auto* plugin = static_cast<EditorPlugin*>(static_cast<PluginCore*>(e->object));
    // The key record is put together from three arguments: index becomes the character, value the
    // virtual key and opt the modifier. The float is truncated, not rounded, so 2.9 gives 2.
    EXPECT_EQ(e->dispatcher(e, effEditKeyDown, 65, 1, nullptr, 2.9f), 5);
    EXPECT_EQ(plugin->recorder->last.character, 65);
    EXPECT_EQ(plugin->recorder->last.virt, 1);
    EXPECT_EQ(plugin->recorder->last.modifier, 2);
    // Only the low byte of value is kept as the virtual key: 0x102 becomes 0x02.
    EXPECT_EQ(e->dispatcher(e, effEditKeyUp, 66, 0x102, nullptr, 0.0f), 6);
    EXPECT_EQ(plugin->recorder->last.virt, 2);
    // The recorder returns mode + 1, so 3 shows that the 2 arrived through value.
    EXPECT_EQ(e->dispatcher(e, effSetEditKnobMode, 0, 2, nullptr, 0.0f), 3);
    // The rectangle and open calls return the editor's own numbers, where a plug-in without an
    // editor answers 0.
    EXPECT_EQ(e->dispatcher(e, effEditGetRect, 0, 0, nullptr, 0.0f), 11);
    EXPECT_EQ(e->dispatcher(e, effEditOpen, 0, 0, nullptr, 0.0f), 12);
    EXPECT_EQ(plugin->editorObject(), plugin->recorder);
    e->dispatcher(e, effClose, 0, 0, nullptr, 0.0f);  // frees the editor too (ASan checks)
}
