// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// Parameters, programs and MIDI lists thrown at an instance while it
// processes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "battery_support.h"
#include "plugin_under_test.h"

namespace {

class ParameterFuzz : public ::testing::TestWithParam<PluginFacts> {
protected:
    const std::string& product() const { return GetParam().product; }
    // A result of 0 makes outputsSane check finiteness only.
    double bound() const { return GetParam().outputBound; }

    // One block of noise through processReplacing or process; false with a
    // description when an output is not sane.
    bool block(PluginInstance& fx, int32_t frames, uint32_t seed, double limit, std::string& problem) {
        const StereoBuffer in = noiseBlock(static_cast<size_t>(frames), seed);
        StereoBuffer out(in.frames());
        // The seed also picks the call: odd goes to processReplacing, even to process. Callers
        // that pass a loop counter therefore alternate between the two. The output buffer is new
        // each time, so process adds onto silence and the same limit fits both.
        if (seed % 2)
            fx.processReplacing(in.left.data(), in.right.data(), out.left.data(), out.right.data(), frames);
        else
            fx.process(in.left.data(), in.right.data(), out.left.data(), out.right.data(), frames);
        return outputsSane(out, limit, problem);
    }
};

// A host event list of any events; the list keeps the storage alive.
class EventList {
public:
    // Takes over the events, then builds the header and its pointer table in raw bytes sized for
    // the number of events. An empty list still gets a valid header with a count of 0.
    explicit EventList(std::vector<VstEvent> events) : records(std::move(events)) {
        storage.resize(sizeof(VstEvents) + sizeof(VstEvent*) * records.size());
        auto* list = reinterpret_cast<VstEvents*>(storage.data());
        list->numEvents = static_cast<int32_t>(records.size());
        // The table points into records, so that vector must not grow or be replaced afterwards. A
        // copied EventList would still point at the original's events.
        for (size_t i = 0; i < records.size(); ++i) eventSlots(list)[i] = &records[i];
    }
    VstEvents* list() { return reinterpret_cast<VstEvents*>(storage.data()); }

private:
    std::vector<VstEvent> records;
    std::vector<char> storage;
};

// Builds a three-byte message inside a zeroed event, so the timing and remaining fields are 0.
// Passing another type keeps the same bytes under a different label, which
// NonMidiEventsChangeNothing relies on.
VstEvent midiEvent(uint8_t status, uint8_t data1, uint8_t data2, int32_t type = kVstMidiType) {
    VstEvent event{};
    event.type = type;
    event.byteSize = sizeof(VstMidiEvent);
    auto* midi = reinterpret_cast<VstMidiEvent*>(&event);
    midi->midiData[0] = static_cast<char>(status);
    midi->midiData[1] = static_cast<char>(data1);
    midi->midiData[2] = static_cast<char>(data2);
    return event;
}

}  // namespace

TEST_P(ParameterFuzz, RandomValuesWhileProcessing) {
    for (float rate : {8000.0f, 44100.0f, 384000.0f}) {
        auto fx = startPlugin(product(), rate, 512);
        ASSERT_TRUE(fx);
        const int32_t numParams = fx->effect()->numParams;
        // Seeding from the rate makes each run repeatable while giving the three rates different
        // sequences.
        std::mt19937 random(static_cast<uint32_t>(rate));
        std::uniform_real_distribution<float> unit(0.0f, 1.0f);
        for (int b = 0; b < 300 * batteryScale(); ++b) {
            const int changes = static_cast<int>(random() % 4);
            // Between no and three changes precede a block. One draw in five is exactly 0 or 1,
            // because the continuous distribution would almost never land on the ends. The modulo
            // needs a plug-in with at least one parameter.
            for (int c = 0; c < changes; ++c)
                fx->setParameter(static_cast<int32_t>(random() % numParams),
                                 random() % 5 ? unit(random) : (random() % 2) * 1.0f);
            std::string problem;
            // Lengths run from 1 to 512, never above the block size given to startPlugin.
            const auto frames = static_cast<int32_t>(1 + random() % 512);
            ASSERT_TRUE(block(*fx, frames, static_cast<uint32_t>(b), bound(), problem))
                << "rate " << rate << ", block " << b << ": " << problem;
        }
    }
}

// Each parameter swept from 0 to 1 and back over blocks, with the others at
// 0, at 1 and at the factory values.
TEST_P(ParameterFuzz, SweepsOfEveryParameter) {
    auto fx = startPlugin(product(), 44100.0f, 128);
    ASSERT_TRUE(fx);
    const int32_t numParams = fx->effect()->numParams;
    for (int others = 0; others < 3; ++others) {
        for (int32_t index = 0; index < numParams; ++index) {
            // Program 0 is loaded again for each index, which undoes the previous sweep. The third
            // pass, others = 2, keeps these values; the first two overwrite them with 0 or 1.
            fx->setProgram(0);
            if (others < 2)
                for (int32_t i = 0; i < numParams; ++i) fx->setParameter(i, static_cast<float>(others));
            for (int step = 0; step <= 40; ++step) {
                // A triangle in steps of 0.05: step 10 gives 0.5, step 20 gives 1, step 30 gives
                // 0.5 again and step 40 gives 0.
                const float v = step <= 20 ? step / 20.0f : (40 - step) / 20.0f;
                fx->setParameter(index, v);
                std::string problem;
                ASSERT_TRUE(block(*fx, 128, static_cast<uint32_t>(step), bound(), problem))
                    << "parameter " << index << " at " << v << ", others " << others << ": " << problem;
            }
        }
    }
}

TEST_P(ParameterFuzz, EveryProgramSwitchedMidStream) {
    auto fx = startPlugin(product(), 48000.0f, 256);
    ASSERT_TRUE(fx);
    const int32_t numPrograms = fx->effect()->numPrograms;
    std::mt19937 random(3);
    for (int round = 0; round < 4; ++round) {
        for (int32_t p = 0; p < numPrograms; ++p) {
            // Odd rounds run backwards. With four programs the order is 0, 1, 2, 3, then 3, 2, 1,
            // 0, so both directions are covered and the program at each turn is selected twice
            // running.
            const int32_t program = round % 2 ? numPrograms - 1 - p : p;
            fx->setProgram(program);
            EXPECT_EQ(fx->program(), program);
            for (int b = 0; b < 3; ++b) {
                std::string problem;
                // Length and seed are both random, so the choice between process and
                // processReplacing is random too. Nothing suspends the instance between programs.
                ASSERT_TRUE(block(*fx, static_cast<int32_t>(1 + random() % 256), random(), bound(), problem))
                    << "program " << program << ": " << problem;
            }
        }
    }
}

// Values outside 0..1, infinities and NaN: stored as received, no crash
// while they are in force, and once every parameter has a valid value again
// and the instance has been suspended and resumed the output is sane again.
TEST_P(ParameterFuzz, HostileValuesThenValidValuesAgain) {
    auto fx = startPlugin(product(), 44100.0f, 256);
    ASSERT_TRUE(fx);
    const int32_t numParams = fx->effect()->numParams;
    std::mt19937 random(5);
    std::string ignored;
    // Valid values go in before the suspend and resume, so the restart clears what the hostile
    // ones left behind. The generator carries on between calls, giving each recovery other
    // settings. A failed ASSERT leaves only this lambda, and the test goes on with the next value.
    auto recover = [&](const std::string& what) {
        setAllParametersValid(*fx, random);
        fx->suspend();
        fx->resume();
        for (int b = 0; b < 4; ++b) {
            std::string problem;
            ASSERT_TRUE(block(*fx, 256, static_cast<uint32_t>(b), bound(), problem)) << what << ": " << problem;
        }
    };
    for (float value : kHostileParameterValues) {
        for (int32_t index = 0; index < numParams; ++index) {
            fx->setParameter(index, value);
            const float stored = fx->getParameter(index);
            // NaN is checked by kind, not by bits. Other values are compared as bytes, so a -0
            // stored as 0 or a subnormal flushed to 0 counts as a failure.
            if (std::isnan(value))
                EXPECT_TRUE(std::isnan(stored)) << "parameter " << index;
            else
                EXPECT_EQ(std::memcmp(&stored, &value, sizeof value), 0)
                    << "parameter " << index << " stored " << stored << " for " << value;
            // The verdict is dropped because the output may be anything here; surviving the call
            // is the test. Seeds 1 and 2 cover processReplacing and then process.
            block(*fx, 64, 1, 0.0, ignored);
            block(*fx, 64, 2, 0.0, ignored);
            recover("parameter " + std::to_string(index) + " at " + std::to_string(value));
        }
        // Now all parameters hold the value together, which the loop above never reaches since it
        // recovers after each index.
        for (int32_t index = 0; index < numParams; ++index) fx->setParameter(index, value);
        block(*fx, 256, 3, 0.0, ignored);
        block(*fx, 256, 4, 0.0, ignored);
        recover("all parameters at " + std::to_string(value));
    }
    // Indices outside the table are ignored.
    for (int32_t index : {-1, numParams, numParams + 5, INT32_MIN, INT32_MAX}) {
        fx->setParameter(index, 0.5f);
        // The value returned for such an index is not checked, only that the read completes.
        fx->getParameter(index);
    }
    recover("indices outside the table");
}

TEST_P(ParameterFuzz, MidiListsOfEveryKind) {
    auto fx = startPlugin(product(), 44100.0f, 256);
    ASSERT_TRUE(fx);
    const int32_t numParams = fx->effect()->numParams;
    std::mt19937 random(7);
    // About two events in three are labelled MIDI, the rest get a random type. The stated size, 0
    // to 63, need not fit the event, and the offset runs from -999 to 999, so it can lie before
    // the block or beyond its 256 frames.
    auto randomEvent = [&] {
        VstEvent event{};
        event.type = random() % 3 ? kVstMidiType : static_cast<int32_t>(random());
        event.byteSize = static_cast<int32_t>(random() % 64);
        event.deltaFrames = static_cast<int32_t>(random()) % 1000;
        event.flags = static_cast<int32_t>(random());
        for (char& c : event.data) c = static_cast<char>(random());
        return event;
    };
    for (int round = 0; round < 200 * batteryScale(); ++round) {
        std::vector<VstEvent> events;
        const int kind = round % 4;
        // The four kinds rotate: an empty list, 10000 random events, up to 39 random events, and
        // up to 39 control changes. The control changes use random channels and full bytes, so
        // their data can exceed the 127 that MIDI allows.
        const size_t count = kind == 0 ? 0 : kind == 1 ? 10000 : random() % 40;
        for (size_t i = 0; i < count; ++i)
            events.push_back(kind == 3 ? midiEvent(static_cast<uint8_t>(0xB0 | (random() % 16)),
                                                   static_cast<uint8_t>(random()), static_cast<uint8_t>(random()))
                                       : randomEvent());
        // The list lives until the end of the round, so its events stay valid through the block
        // processed below as well as the dispatch.
        EventList list(std::move(events));
        const intptr_t answer = fx->dispatch(effProcessEvents, 0, 0, list.list());
        EXPECT_TRUE(answer == 0 || answer == 1) << answer;
        // Controllers move parameters only within 0..1.
        for (int32_t i = 0; i < numParams; ++i) {
            const float v = fx->getParameter(i);
            // NaN fails both comparisons and is caught here too.
            ASSERT_TRUE(v >= 0.0f && v <= 1.0f) << "parameter " << i << " is " << v << " after list " << round;
        }
        std::string problem;
        ASSERT_TRUE(block(*fx, 256, static_cast<uint32_t>(round), bound(), problem))
            << "list " << round << ": " << problem;
    }
    // A null list must be survived; the answer is not checked.
    fx->dispatch(effProcessEvents, 0, 0, nullptr);
}

// Events that are not MIDI never change a parameter, however much their
// bytes look like a control change.
TEST_P(ParameterFuzz, NonMidiEventsChangeNothing) {
    auto fx = startPlugin(product(), 44100.0f, 256);
    ASSERT_TRUE(fx);
    const int32_t numParams = fx->effect()->numParams;
    // 0.25 is exact in binary, so the final comparison needs no tolerance.
    for (int32_t i = 0; i < numParams; ++i) fx->setParameter(i, 0.25f);
    std::vector<VstEvent> events;
    // The types leave out 1, the MIDI type. Eight types with 128 controllers each make 1024
    // events, all control changes at 127 by their bytes.
    for (int32_t type : {0, 2, 3, 4, 5, 6, -1, 0x7fffffff})
        for (int controller = 0; controller < 128; ++controller)
            events.push_back(midiEvent(0xB0, static_cast<uint8_t>(controller), 127, type));
    EventList list(std::move(events));
    fx->dispatch(effProcessEvents, 0, 0, list.list());
    std::string ignored;
    // A block is run before reading back, so that a change applied only during processing would
    // also show.
    block(*fx, 64, 1, 0.0, ignored);
    for (int32_t i = 0; i < numParams; ++i) EXPECT_EQ(fx->getParameter(i), 0.25f) << "parameter " << i;
}

// Rates a host should never send, through both rate opcodes: the output
// stays finite, and a valid rate afterwards brings the instance back.
TEST_P(ParameterFuzz, AbsurdSampleRates) {
    const float rates[] = {0.0f,
                           -44100.0f,
                           1.0f,
                           999.0f,
                           2e6f,
                           1e30f,
                           std::numeric_limits<float>::infinity(),
                           -std::numeric_limits<float>::infinity(),
                           std::numeric_limits<float>::quiet_NaN()};
    for (int32_t opcode : {effSetSampleRate, effSetBlockSizeAndSampleRate}) {
        for (float rate : rates) {
            SCOPED_TRACE("opcode " + std::to_string(opcode) + ", rate " + std::to_string(rate));
            // Every rate gets a new instance, so damage from one cannot carry over to the next.
            auto fx = startPlugin(product(), 44100.0f, 512);
            ASSERT_TRUE(fx);
            // The same call serves both opcodes. For the combined one, 512 is the block size and
            // matches the one already set, leaving the rate as the only change.
            fx->dispatch(opcode, 0, 512, nullptr, rate);
            fx->setProgram(fx->effect()->numPrograms - 1);
            std::mt19937 random(11);
            // Parameters are set after the program, since loading a program afterwards would
            // replace them.
            setAllParametersValid(*fx, random);
            std::string problem;
            // A limit of 0 asks only for finite output while the absurd rate is in force.
            for (int b = 0; b < 4; ++b) ASSERT_TRUE(block(*fx, 512, static_cast<uint32_t>(b), 0.0, problem)) << problem;
            // Recovery goes through the plain rate opcode in both cases. The rate is 48000, not
            // the 44100 of the start, so an instance that kept its old rate still has a change to
            // make. Only after the restart does the plug-in's own bound apply again.
            fx->dispatch(effSetSampleRate, 0, 0, nullptr, 48000.0f);
            fx->suspend();
            fx->resume();
            for (int b = 0; b < 4; ++b)
                ASSERT_TRUE(block(*fx, 512, static_cast<uint32_t>(b), bound(), problem)) << problem;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(AllPlugins, ParameterFuzz, ::testing::ValuesIn(batteryPlugins()),
                         [](const auto& info) { return productName(info.param); });
