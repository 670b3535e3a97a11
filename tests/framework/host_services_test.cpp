// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
#include <gtest/gtest.h>

#include <vector>

#include "bare_plugin.h"
#include "entry.h"
#include "host_callback.h"

namespace {

using Sent = HostCall;

// Log of the requests the plug-in under test has sent to the host, in order. It is shared by the
// whole test program, so the fixture empties it for each test.
std::vector<Sent> sent;
// The answer scriptedHost gives to every recorded request. Tests set it just before the call whose
// conversion they check.
intptr_t nextAnswer = 0;

intptr_t VST_CALL scriptedHost(AEffect* effect, int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt) {
    // Only the query made during creation comes without a descriptor. It is answered here and not
    // logged, whereas a plug-in's own hostVersion() passes its descriptor and is recorded like any
    // other request.
    if (effect == nullptr && opcode == audioMasterVersion) return 2400;  // main's own query
    sent.push_back({effect, opcode, index, value, ptr, opt});
    return nextAnswer;
}

class HostServices : public ::testing::Test {
protected:
    void SetUp() override {
        effect = createInstance<ProbePlugin>(scriptedHost);
        plugin = static_cast<ProbePlugin*>(static_cast<PluginCore*>(effect->object));
        // Clearing after creation drops whatever the constructor may have sent, so a test sees
        // only its own requests.
        sent.clear();
        nextAnswer = 0;
    }
    void TearDown() override { effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f); }
    AEffect* effect = nullptr;
    ProbePlugin* plugin = nullptr;
};

}  // namespace

TEST_F(HostServices, EachServiceSendsItsOpcodeWithItsOwnDescriptor) {
    char text[64] = {};
    int dummy = 0;
    // A named array, because the pointer itself is compared later: the text has to reach the host
    // at the same address, not as a copy.
    static const char canDoText[] = "sendVstEvents";
    struct Case {
        const char* name;
        std::function<void()> call;
        int32_t opcode, index;
        intptr_t value;
        void* ptr;
        float opt;
    };
    // Columns after the call are opcode, index, value, ptr and opt as the host must see them. A
    // few mappings are easy to break: both pin queries share one opcode and differ only in value,
    // 0 for input and 1 for output. The window width goes in index and the height in value. For
    // offlineStart the first number, 3, goes in value and the second, 2, in index, while the flag
    // of offlineRead becomes index 1.
    const Case cases[] = {
        {"version", [&] { plugin->hostVersion(); }, audioMasterVersion, 0, 0, nullptr, 0},
        {"currentId", [&] { plugin->hostCurrentId(); }, audioMasterCurrentId, 0, 0, nullptr, 0},
        {"idle", [&] { plugin->hostIdle(); }, audioMasterIdle, 0, 0, nullptr, 0},
        {"inputPin", [&] { plugin->hostInputPinConnected(3); }, audioMasterPinConnected, 3, 0, nullptr, 0},
        {"outputPin", [&] { plugin->hostOutputPinConnected(1); }, audioMasterPinConnected, 1, 1, nullptr, 0},
        {"wantMidi", [&] { plugin->hostWantMidi(1); }, audioMasterWantMidi, 0, 1, nullptr, 0},
        {"getTime", [&] { plugin->hostGetTime(0x200); }, audioMasterGetTime, 0, 0x200, nullptr, 0},
        {"tempoAt", [&] { plugin->hostTempoAt(99); }, audioMasterTempoAt, 0, 99, nullptr, 0},
        {"numAutomatable", [&] { plugin->hostGetNumAutomatableParameters(); }, audioMasterGetNumAutomatableParameters,
         0, 0, nullptr, 0},
        {"quantization", [&] { plugin->hostGetParameterQuantization(); }, audioMasterGetParameterQuantization, 0, 0,
         nullptr, 0},
        {"ioChanged", [&] { plugin->hostIOChanged(); }, audioMasterIOChanged, 0, 0, nullptr, 0},
        {"needIdle", [&] { plugin->hostNeedIdle(); }, audioMasterNeedIdle, 0, 0, nullptr, 0},
        {"sizeWindow", [&] { plugin->hostSizeWindow(640, 480); }, audioMasterSizeWindow, 640, 480, nullptr, 0},
        {"inputLatency", [&] { plugin->hostGetInputLatency(); }, audioMasterGetInputLatency, 0, 0, nullptr, 0},
        {"outputLatency", [&] { plugin->hostGetOutputLatency(); }, audioMasterGetOutputLatency, 0, 0, nullptr, 0},
        {"previousPlug", [&] { plugin->hostGetPreviousPlug(-1); }, audioMasterGetPreviousPlug, -1, 0, nullptr, 0},
        {"nextPlug", [&] { plugin->hostGetNextPlug(2); }, audioMasterGetNextPlug, 2, 0, nullptr, 0},
        {"replaceOrAccumulate", [&] { plugin->hostWillReplaceOrAccumulate(); }, audioMasterWillReplaceOrAccumulate, 0,
         0, nullptr, 0},
        {"processLevel", [&] { plugin->hostGetCurrentProcessLevel(); }, audioMasterGetCurrentProcessLevel, 0, 0,
         nullptr, 0},
        {"automationState", [&] { plugin->hostGetAutomationState(); }, audioMasterGetAutomationState, 0, 0, nullptr, 0},
        {"offlineRead", [&] { plugin->hostOfflineRead(&dummy, 7, true); }, audioMasterOfflineRead, 1, 7, &dummy, 0},
        {"offlineWrite", [&] { plugin->hostOfflineWrite(&dummy, 8); }, audioMasterOfflineWrite, 0, 8, &dummy, 0},
        {"offlineStart", [&] { plugin->hostOfflineStart(&dummy, 3, 2); }, audioMasterOfflineStart, 2, 3, &dummy, 0},
        {"offlinePass", [&] { plugin->hostOfflineGetCurrentPass(); }, audioMasterOfflineGetCurrentPass, 0, 0, nullptr,
         0},
        {"offlineMetaPass", [&] { plugin->hostOfflineGetCurrentMetaPass(); }, audioMasterOfflineGetCurrentMetaPass, 0,
         0, nullptr, 0},
        {"outputRate", [&] { plugin->hostSetOutputSampleRate(48000.0f); }, audioMasterSetOutputSampleRate, 0, 0,
         nullptr, 48000.0f},
        {"inputArrangement", [&] { plugin->hostGetInputSpeakerArrangement(); }, audioMasterGetInputSpeakerArrangement,
         0, 0, nullptr, 0},
        {"outputArrangement", [&] { plugin->hostGetOutputSpeakerArrangement(); },
         audioMasterGetOutputSpeakerArrangement, 0, 0, nullptr, 0},
        {"vendorString", [&] { plugin->hostGetVendorString(text); }, audioMasterGetVendorString, 0, 0, text, 0},
        {"productString", [&] { plugin->hostGetProductString(text); }, audioMasterGetProductString, 0, 0, text, 0},
        {"vendorVersion", [&] { plugin->hostGetVendorVersion(); }, audioMasterGetVendorVersion, 0, 0, nullptr, 0},
        {"vendorSpecific", [&] { plugin->hostVendorSpecific(4, 5, &dummy, 0.25f); }, audioMasterVendorSpecific, 4, 5,
         &dummy, 0.25f},
        {"canDo", [&] { plugin->hostCanDo(canDoText); }, audioMasterCanDo, 0, 0, const_cast<char*>(canDoText), 0},
        {"language", [&] { plugin->hostGetLanguage(); }, audioMasterGetLanguage, 0, 0, nullptr, 0},
        {"openWindow", [&] { plugin->hostOpenWindow(&dummy); }, audioMasterOpenWindow, 0, 0, &dummy, 0},
        {"closeWindow", [&] { plugin->hostCloseWindow(&dummy); }, audioMasterCloseWindow, 0, 0, &dummy, 0},
        {"directory", [&] { plugin->hostGetDirectory(); }, audioMasterGetDirectory, 0, 0, nullptr, 0},
        {"updateDisplay", [&] { plugin->hostUpdateDisplay(); }, audioMasterUpdateDisplay, 0, 0, nullptr, 0},
        {"beginEdit", [&] { plugin->hostBeginEdit(3); }, audioMasterBeginEdit, 3, 0, nullptr, 0},
        {"endEdit", [&] { plugin->hostEndEdit(3); }, audioMasterEndEdit, 3, 0, nullptr, 0},
        {"fileSelector", [&] { plugin->hostOpenFileSelector(&dummy); }, audioMasterOpenFileSelector, 0, 0, &dummy, 0},
        {"sampleRate", [&] { plugin->hostGetSampleRate(); }, audioMasterGetSampleRate, 0, 0, nullptr, 0},
        {"blockSize", [&] { plugin->hostGetBlockSize(); }, audioMasterGetBlockSize, 0, 0, nullptr, 0},
    };
    for (const Case& c : cases) {
        // Emptied for each row, so that a size of 1 means exactly one request from this service.
        sent.clear();
        c.call();
        // Has to be a fatal check, since sent[0] would be out of range if nothing had been sent.
        ASSERT_EQ(sent.size(), 1u) << c.name;
        const Sent& s = sent[0];
        // The host tells its plug-ins apart by this pointer, so each service must pass the
        // instance's own descriptor.
        EXPECT_EQ(s.effect, effect) << c.name;
        EXPECT_EQ(s.opcode, c.opcode) << c.name;
        EXPECT_EQ(s.index, c.index) << c.name;
        EXPECT_EQ(s.value, c.value) << c.name;
        EXPECT_EQ(s.ptr, c.ptr) << c.name;
        EXPECT_EQ(s.opt, c.opt) << c.name;
    }
}

TEST_F(HostServices, AnswersAreConverted) {
    nextAnswer = 0;
    // A host that answers 0 to the version query is reported as version 1, not 0.
    EXPECT_EQ(plugin->hostVersion(), 1);
    // Pin answers are inverted: 0 means connected, so a host that does not know the request leaves
    // its pins connected. An answer of 1, further down, means not connected.
    EXPECT_TRUE(plugin->hostInputPinConnected(0));
    EXPECT_FALSE(plugin->hostIOChanged());
    nextAnswer = 2;
    EXPECT_EQ(plugin->hostVersion(), 2);
    // The raw answer 2 is reduced to 1 here, whereas hostVersion() passes it through unchanged.
    EXPECT_EQ(plugin->hostCanDo("x"), 1);
    EXPECT_TRUE(plugin->hostUpdateDisplay());
    nextAnswer = 1;
    EXPECT_FALSE(plugin->hostInputPinConnected(0));
    EXPECT_FALSE(plugin->hostOutputPinConnected(0));
    nextAnswer = -1;
    // Negative answers survive: the process level is not clamped or turned into a truth value.
    EXPECT_EQ(plugin->hostGetCurrentProcessLevel(), -1);
}

TEST_F(HostServices, SampleRateAndBlockSizeFollowOnlyPositiveAnswers) {
    struct Case {
        intptr_t answer;
        float rate;
        int32_t block;
    };
    // The rows build on one another, as an answer that is not positive leaves the last good value
    // in place. 48000 is stored, 0 and -1 keep it, and 96000 replaces it.
    const Case cases[] = {
        {48000, 48000.0f, 48000}, {0, 48000.0f, 48000}, {-1, 48000.0f, 48000}, {96000, 96000.0f, 96000}};
    for (const Case& c : cases) {
        nextAnswer = c.answer;
        EXPECT_EQ(plugin->hostGetSampleRate(), c.rate);
        // The stored rate has to follow as well as the returned one, since the plug-in may read
        // the member without asking the host again.
        EXPECT_EQ(plugin->sampleRate.load(), c.rate);
        EXPECT_EQ(plugin->hostGetBlockSize(), c.block);
    }
}

TEST_F(HostServices, BlockSizeAnswerIsCutToThirtyTwoBitsBeforeItIsTested) {
    // On a 64-bit host the answer is pointer-sized; only its low 32 bits
    // are a block size, and only a positive one is kept (otherwise the
    // last one stays: 128 here).
    struct Case {
        // 64 bits wide in every build, so that the table compiles on 32-bit platforms too.
        int64_t answer;
        int32_t block;
    };
    const Case cases[] = {{512, 512},
                          {INT64_C(0x80000000), 128},   // -2^31 as 32 bits
                          {INT64_C(0x100000000), 128},  // 0 as 32 bits
                          {INT64_C(0x100000100), 256},  // 256 as 32 bits
                          {-1, 128}};
    for (const Case& c : cases) {
        // With 32-bit pointers the host cannot return the larger answers at all, and casting them
        // down would test a different number. Those rows are skipped there, leaving 512 and -1.
        if (sizeof(intptr_t) < 8 && (c.answer > INT32_MAX || c.answer < INT32_MIN)) continue;
        // Stores a known 128 before each row. Otherwise a rejected answer would fall back to the
        // result of the previous row, for example 512 after the first.
        nextAnswer = 128;
        ASSERT_EQ(plugin->hostGetBlockSize(), 128);
        nextAnswer = static_cast<intptr_t>(c.answer);
        // The cut has to come before the sign test. 0x80000000 is positive as a 64-bit number but
        // negative once cut, so testing first would accept it.
        EXPECT_EQ(plugin->hostGetBlockSize(), c.block) << c.answer;
    }
}

TEST_F(HostServices, AutomateSetsTheParameterThenTellsTheHost) {
    plugin->automateParameter(2, 0.75f);
    // ProbePlugin's override records only the index. The value 0.75 is therefore checked on the
    // host's side, where it arrives in opt.
    ASSERT_EQ(plugin->setParameterCalls.size(), 1u);
    EXPECT_EQ(plugin->setParameterCalls[0], 2);
    // A single request goes out: automating a parameter sends no begin or end of an edit along
    // with it.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].opcode, audioMasterAutomate);
    EXPECT_EQ(sent[0].index, 2);
    EXPECT_EQ(sent[0].value, 0);
    EXPECT_EQ(sent[0].ptr, nullptr);
    EXPECT_EQ(sent[0].opt, 0.75f);
}

TEST_F(HostServices, FileSelectorWithoutSelectorCallsNothing) {
    // The null pointer is caught before the host is called. With a selector, the same method does
    // send its request, as the table of services shows.
    EXPECT_FALSE(plugin->hostOpenFileSelector(nullptr));
    EXPECT_TRUE(sent.empty());
}

TEST(HostServicesWithoutHost, FallbacksAnswerWithoutCalling) {
    // Built directly, because createInstance refuses a null callback. The object lives on the
    // stack and is destroyed at the end of the test, so it must not be closed through the
    // dispatcher, which would delete it.
    ProbePlugin plugin(nullptr);
    EXPECT_EQ(plugin.hostVersion(), 1);
    // Without a host the pins count as connected, the same result as for a host that answers 0.
    EXPECT_TRUE(plugin.hostInputPinConnected(0));
    EXPECT_TRUE(plugin.hostOutputPinConnected(0));
    // With no answer to adopt, the initial settings are returned: 44100 for the rate and 1024 for
    // the block size.
    EXPECT_EQ(plugin.hostGetSampleRate(), 44100.0f);
    EXPECT_EQ(plugin.hostGetBlockSize(), 1024);
    EXPECT_EQ(plugin.hostGetTime(0), nullptr);
    EXPECT_EQ(plugin.hostCanDo("sendVstEvents"), 0);
    EXPECT_EQ(plugin.hostWantMidi(1), 0);
    EXPECT_FALSE(plugin.hostBeginEdit(0));
    EXPECT_EQ(plugin.hostGetPreviousPlug(0), nullptr);
    plugin.automateParameter(1, 0.5f);
    // The parameter is still set on the plug-in itself; only the message to the host is left out.
    ASSERT_EQ(plugin.setParameterCalls.size(), 1u);
}
