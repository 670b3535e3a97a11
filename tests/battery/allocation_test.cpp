// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// The audio path allocates nothing: once an instance is set up, process,
// processReplacing and processEvents (and the parameter changes, program
// switches and history resets they apply) make no heap call at all.
#include <gtest/gtest.h>

#include <vector>

#include "allocation_counter.h"
#include "battery_support.h"
#include "host_callback.h"
#include "plugin_under_test.h"

namespace {

class AudioPathHeap : public ::testing::TestWithParam<PluginFacts> {
protected:
    const std::string& product() const { return GetParam().product; }
};

// A ready-made controller list for the audio thread.
struct ControllerList {
    std::vector<VstMidiEvent> events;
    std::vector<char> storage;
    ControllerList() : events(64) {
        storage.resize(sizeof(VstEvents) + sizeof(VstEvent*) * events.size());
        auto* list = reinterpret_cast<VstEvents*>(storage.data());
        list->numEvents = static_cast<int32_t>(events.size());
        for (size_t i = 0; i < events.size(); ++i) {
            VstMidiEvent& e = events[i];
            e = VstMidiEvent{};
            e.type = kVstMidiType;
            e.byteSize = sizeof(VstMidiEvent);
            e.midiData[0] = static_cast<char>(0xB0 | (i % 16));
            e.midiData[1] = static_cast<char>(i % 3 == 0 ? 71 : i % 3 == 1 ? 74 : 94);
            e.midiData[2] = static_cast<char>((i * 37) % 128);
            eventSlots(list)[i] = reinterpret_cast<VstEvent*>(&e);
        }
    }
    VstEvents* list() { return reinterpret_cast<VstEvents*>(storage.data()); }
};

}  // namespace

// The counter sees what the plug-in library itself allocates and frees.
TEST_P(AudioPathHeap, CounterSeesThePluginsOwnHeapCalls) {
    const PluginLibrary& library = pluginLibrary(product());
    AEffect* effect = nullptr;
    const HeapCalls creation = countHeapCalls([&] { effect = library.entry()(HostCallback::callback); });
    ASSERT_NE(effect, nullptr);
    const HeapCalls closing = countHeapCalls([&] { effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f); });
    EXPECT_GT(creation.allocations, 0u);
    EXPECT_GT(closing.releases, 0u);
}

TEST_P(AudioPathHeap, ProcessingAllocatesNothing) {
    constexpr int32_t kAnnounced = 512;
    for (float rate : {8000.0f, 44100.0f, 384000.0f}) {
        SCOPED_TRACE("rate " + std::to_string(rate));
        auto fx = startPlugin(product(), rate, kAnnounced);
        ASSERT_TRUE(fx);
        AEffect* e = fx->effect();
        const StereoBuffer in = noiseBlock(70000, 1);
        StereoBuffer out(70000);
        ControllerList controllers;
        std::mt19937 random(1);
        std::vector<float> values(512);
        for (float& v : values) v = static_cast<float>(random() % 1001) / 1000.0f;
        float* inputs[2] = {const_cast<float*>(in.left.data()), const_cast<float*>(in.right.data())};
        float* outputs[2] = {out.left.data(), out.right.data()};

        for (int round = 0; round < 24; ++round) {
            // Host-thread changes, applied by the next block.
            if (round % 4 == 1) e->setParameter(e, round % e->numParams, values[round]);
            if (round % 4 == 2) e->dispatcher(e, effSetProgram, 0, round % e->numPrograms, nullptr, 0.0f);
            if (round % 4 == 3) e->dispatcher(e, effMainsChanged, 0, round % 8 == 3 ? 0 : 1, nullptr, 0.0f);
            // A new rate or block size is built here; taking it up is the audio thread's.
            if (round % 8 == 6) e->dispatcher(e, effSetSampleRate, 0, 0, nullptr, round % 16 == 6 ? 48000.0f : rate);
            if (round % 8 == 7)
                e->dispatcher(e, effSetBlockSize, 0, round % 16 == 7 ? 2048 : kAnnounced, nullptr, 0.0f);
            const int32_t frames = round % 6 == 5 ? 65536 : round % 6 == 4 ? kAnnounced + 1 : 1 + round * 20;
            const HeapCalls calls = countHeapCalls([&] {
                e->dispatcher(e, effProcessEvents, 0, 0, controllers.list(), 0.0f);
                e->processReplacing(e, inputs, outputs, frames);
                e->process(e, inputs, outputs, frames);
                e->processReplacing(e, outputs, outputs, frames);  // in place
            });
            EXPECT_EQ(calls.allocations, 0u) << "round " << round << ", " << frames << " frames";
            EXPECT_EQ(calls.releases, 0u) << "round " << round << ", " << frames << " frames";
        }
    }
}

// Where the memory for a new rate or block size cannot be had, the instance
// runs on at the old rate, unharmed: the same samples and displays as an
// instance that was never asked to change.
TEST_P(AudioPathHeap, RateChangeWithoutMemoryKeepsTheOldRate) {
    auto changed = startPlugin(product(), 44100.0f, 512);
    auto unchanged = startPlugin(product(), 44100.0f, 512);
    ASSERT_TRUE(changed && unchanged);
    std::mt19937 random(3);
    setAllParametersValid(*changed, random);
    random.seed(3);
    setAllParametersValid(*unchanged, random);
    const StereoBuffer first = noiseBlock(3000, 1);
    const StereoBuffer second = noiseBlock(20000, 2);
    std::string problem;
    ASSERT_TRUE(
        sameSamples(renderWith(*changed, first, 512, false), renderWith(*unchanged, first, 512, false), problem))
        << problem;

    AEffect* e = changed->effect();
    failHeapAllocations(true);
    e->dispatcher(e, effSetSampleRate, 0, 0, nullptr, 96000.0f);
    e->dispatcher(e, effSetBlockSize, 0, 8192, nullptr, 0.0f);
    e->dispatcher(e, effSetBlockSizeAndSampleRate, 0, 16384, nullptr, 192000.0f);
    failHeapAllocations(false);

    for (int32_t i = 0; i < e->numParams; ++i) EXPECT_EQ(changed->paramDisplay(i), unchanged->paramDisplay(i)) << i;
    EXPECT_TRUE(
        sameSamples(renderWith(*changed, second, 8192, true), renderWith(*unchanged, second, 8192, true), problem))
        << problem;
}

namespace {
// Answers the version query main asks and nothing else; allocates nothing.
intptr_t VST_CALL quietHost(AEffect*, int32_t opcode, int32_t, intptr_t, void*, float) {
    return opcode == audioMasterVersion ? 2400 : 0;
}
}  // namespace

// Whichever allocation of the construction fails (the instance, its values,
// the program bank, the scratch, the first engine set), main either hands
// the host no instance or a whole one: it renders, replacing and
// accumulating, exactly what an instance built with all its memory renders
// (never one without engines, nor one whose accumulating process adds
// nothing for want of its scratch).
TEST_P(AudioPathHeap, ConstructionWithoutMemoryGivesNoInstanceOrAWorkingOne) {
    const PluginLibrary& library = pluginLibrary(product());
    startCountingHeapCalls();
    AEffect* whole = library.entry()(quietHost);
    const size_t needed = stopCountingHeapCalls().allocations;
    ASSERT_NE(whole, nullptr);
    whole->dispatcher(whole, effClose, 0, 0, nullptr, 0.0f);
    ASSERT_GT(needed, 0u);

    const StereoBuffer input = noiseBlock(600, 4);
    size_t refused = 0;
    for (size_t granted = 0; granted < needed; ++granted) {
        SCOPED_TRACE("allocations granted: " + std::to_string(granted) + " of " + std::to_string(needed));
        failHeapAllocationsAfter(granted);
        AEffect* e = library.entry()(quietHost);
        failHeapAllocations(false);
        if (e == nullptr) {
            ++refused;
            continue;
        }
        // A host may process at the default rate without setting one (or a
        // block size), which would otherwise build what the construction
        // could not.
        PluginInstance fx(e);
        PluginInstance reference(library.entry()(quietHost));
        ASSERT_NE(reference.effect(), nullptr);
        std::string problem;
        for (PluginInstance* instance : {&fx, &reference}) {
            instance->dispatch(effOpen);
            instance->resume();
        }
        for (bool accumulating : {false, true}) {
            SCOPED_TRACE(accumulating ? "process" : "processReplacing");
            const StereoBuffer out = renderWith(fx, input, 512, accumulating);
            EXPECT_TRUE(outputsSane(out, GetParam().outputBound, problem)) << problem;
            EXPECT_TRUE(sameSamples(out, renderWith(reference, input, 512, accumulating), problem)) << problem;
        }
    }
    EXPECT_GT(refused, 0u);  // the rationing reached the construction
}

INSTANTIATE_TEST_SUITE_P(AllPlugins, AudioPathHeap, ::testing::ValuesIn(batteryPlugins()),
                         [](const auto& info) { return productName(info.param); });
