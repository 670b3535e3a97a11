// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// Instances opened, driven and closed in every order hosts use.
#include <gtest/gtest.h>

#include <functional>

#include "battery_support.h"
#include "plugin_under_test.h"

namespace {

class Lifecycle : public ::testing::TestWithParam<PluginFacts> {
protected:
    const std::string& product() const { return GetParam().product; }
};

// The output is thrown away; the call serves only to move the instance's internal state. All
// frames go in as one block, and the default seed repeats the same noise.
void processBlock(PluginInstance& fx, bool accumulating, uint32_t seed = 1, int32_t frames = 256) {
    const StereoBuffer in = noiseBlock(static_cast<size_t>(frames), seed);
    renderWith(fx, in, frames, accumulating);
}

// What a fresh instance at 44100 Hz renders from `input` in blocks of 512.
StereoBuffer freshRender(const std::string& product, const StereoBuffer& input) {
    auto fx = startPlugin(product, 44100.0f, 512);
    // A failed start gives an empty buffer, which sameSamples reports as differing lengths instead
    // of the test dereferencing null.
    return fx ? renderWith(*fx, input, 512, false) : StereoBuffer();
}

}  // namespace

TEST_P(Lifecycle, HundredInstancesInARowDescribeThemselvesAlike) {
    auto first = openPlugin(product());
    ASSERT_TRUE(first);
    // The descriptor is copied by value because the instance behind it is closed on the next line,
    // while the loop still compares against it.
    const AEffect reference = *first->effect();
    first->close();
    for (int i = 0; i < 100; ++i) {
        auto fx = openPlugin(product());
        ASSERT_TRUE(fx) << "instance " << i;
        const AEffect* e = fx->effect();
        ASSERT_EQ(e->magic, kEffectMagic) << "instance " << i;
        EXPECT_EQ(e->uniqueID, reference.uniqueID);
        EXPECT_EQ(e->numParams, reference.numParams);
        EXPECT_EQ(e->numPrograms, reference.numPrograms);
        EXPECT_EQ(e->numInputs, 2);
        EXPECT_EQ(e->numOutputs, 2);
        EXPECT_EQ(e->flags, reference.flags);
        // The instances take turns at three lives: i = 0, 3, 6 are started, i = 1, 4, 7 process
        // without a start from here, and i = 2, 5, 8 are closed untouched. Among those that
        // process, i = 1 uses processReplacing and i = 4 process.
        if (i % 3 == 0) fx->start(44100.0f, 512);
        if (i % 3 == 1) processBlock(*fx, i % 2 == 0);
        EXPECT_EQ(fx->close(), 1);
    }
}

// Twenty instances live at once, each fed its own signal in interleaved
// blocks, render exactly what a lone instance renders: no state is shared.
TEST_P(Lifecycle, TwentyInstancesAtOnceShareNoState) {
    constexpr int kInstances = 20;
    // Must stay a multiple of 512, since the loop below passes full blocks without shortening the
    // last one. 2048 gives four blocks per instance.
    constexpr size_t kFrames = 2048;
    std::vector<std::unique_ptr<PluginInstance>> live;
    std::vector<StereoBuffer> inputs, outputs;
    for (int j = 0; j < kInstances; ++j) {
        live.push_back(startPlugin(product(), 44100.0f, 512));
        ASSERT_TRUE(live.back());
        inputs.push_back(noiseBlock(kFrames, 100 + static_cast<uint32_t>(j)));
        outputs.emplace_back(kFrames);
    }
    // All were started alike and nothing has been set yet, so the values must agree exactly with
    // those of the first.
    for (int j = 0; j < kInstances; ++j)
        for (int32_t i = 0; i < live[j]->effect()->numParams; ++i)
            EXPECT_EQ(live[j]->getParameter(i), live[0]->getParameter(i));
    // Time is the outer loop, so nineteen other instances process between two blocks of any one.
    // Running each instance to its end in turn would hide state that leaks from one to another.
    for (size_t done = 0; done < kFrames; done += 512)
        for (int j = 0; j < kInstances; ++j)
            live[j]->processReplacing(inputs[j].left.data() + done, inputs[j].right.data() + done,
                                      outputs[j].left.data() + done, outputs[j].right.data() + done, 512);
    // The lone reference is rendered with the same rate and block size, from the same input, while
    // the twenty are still open.
    for (int j = 0; j < kInstances; ++j) {
        std::string problem;
        EXPECT_TRUE(sameSamples(outputs[j], freshRender(product(), inputs[j]), problem))
            << "instance " << j << ": " << problem;
    }
    // Parameter values stay per instance too.
    for (int j = 0; j < kInstances; ++j) live[j]->setParameter(0, static_cast<float>(j) / kInstances);
    // Reading starts only after every instance was written. With shared storage the last write,
    // 19/20 = 0.95, would come back from all of them. Both sides compute the same division, so
    // exact comparison is right.
    for (int j = 0; j < kInstances; ++j)
        EXPECT_EQ(live[j]->getParameter(0), static_cast<float>(j) / kInstances) << "instance " << j;
}

// Whatever order the opcodes came in, a suspend then leaves the instance
// rendering exactly what a freshly started one renders.
TEST_P(Lifecycle, EveryOpcodeOrderEndsInTheSameState) {
    using Steps = std::function<void(PluginInstance&)>;
    // Each entry starts from a newly opened instance. The steps may change rate, block size and
    // the on/off state, but no parameter or program: the common ending does not put those back,
    // and the comparison would then fail for that reason alone.
    const struct {
        const char* name;
        Steps steps;
    } orders[] = {
        {"rate and block size before open",
         [](PluginInstance& fx) {
             // The rate travels in the float argument and the block size in the integer value,
             // each with its own opcode.
             fx.dispatch(effSetSampleRate, 0, 0, nullptr, 48000.0f);
             fx.dispatch(effSetBlockSize, 0, 256);
             fx.dispatch(effOpen);
             fx.resume();
             processBlock(fx, false);
         }},
        {"open, then mains on, no rate",
         [](PluginInstance& fx) {
             fx.dispatch(effOpen);
             fx.resume();
             processBlock(fx, false);
             processBlock(fx, true);
         }},
        {"processing without resume",
         [](PluginInstance& fx) {
             // These steps never switch the mains on, so both kinds of processing meet an instance
             // that has only been told its rate and block size.
             fx.dispatch(effOpen);
             fx.dispatch(effSetSampleRate, 0, 0, nullptr, 96000.0f);
             fx.dispatch(effSetBlockSize, 0, 64);
             processBlock(fx, false, 2, 64);
             processBlock(fx, true, 3, 64);
         }},
        {"processing right after main", [](PluginInstance& fx) { processBlock(fx, false); }},
        {"suspend and resume between blocks",
         [](PluginInstance& fx) {
             // The loop alternates process and processReplacing in the running blocks, and each
             // block has its own seed, so a leftover from an earlier one would not be masked by
             // identical noise.
             fx.start(22050.0f, 128);
             for (int i = 0; i < 4; ++i) {
                 processBlock(fx, i % 2 == 1, 10 + i, 128);
                 fx.suspend();
                 processBlock(fx, false, 20 + i, 128);  // processing while suspended
                 fx.resume();
             }
         }},
        {"block size and rate in one opcode",
         [](PluginInstance& fx) {
             // Here one call carries both settings: 300 in the value and 88200 in the float
             // argument.
             fx.dispatch(effSetBlockSizeAndSampleRate, 0, 300, nullptr, 88200.0f);
             fx.dispatch(effOpen);
             fx.resume();
             processBlock(fx, false, 4, 300);
         }},
        {"start and stop process around blocks",
         [](PluginInstance& fx) {
             fx.start(44100.0f, 512);
             fx.dispatch(effStartProcess);
             processBlock(fx, false);
             fx.dispatch(effStopProcess);
             fx.dispatch(effStartProcess);
             processBlock(fx, true);
         }},
        {"rate changes while running",
         [](PluginInstance& fx) {
             // The rate moves through the whole table, 8000 to 384000 Hz, with no suspend between
             // changes. The 200 frames stay below the block size announced at the start.
             fx.start(44100.0f, 512);
             for (float rate : kSampleRates) {
                 fx.dispatch(effSetSampleRate, 0, 0, nullptr, rate);
                 processBlock(fx, false, 5, 200);
             }
         }},
        {"mains on twice, off twice",
         [](PluginInstance& fx) {
             fx.resume();
             fx.resume();
             processBlock(fx, false);
             fx.suspend();
             fx.suspend();
         }},
    };
    const StereoBuffer input = noiseBlock(4096, 77);
    // One reference serves all orders, since each is brought to the same rate and block size
    // before rendering.
    const StereoBuffer expected = freshRender(product(), input);
    for (const auto& order : orders) {
        SCOPED_TRACE(order.name);
        auto fx = openPlugin(product());
        ASSERT_TRUE(fx);
        order.steps(*fx);
        // The settings are restored before the suspend and resume, so that the instance restarts
        // with them in force. Without this an order that ended at 384000 Hz could not match a
        // reference made at 44100 Hz.
        fx->dispatch(effSetSampleRate, 0, 0, nullptr, 44100.0f);
        fx->dispatch(effSetBlockSize, 0, 512);
        fx->suspend();
        fx->resume();
        std::string problem;
        EXPECT_TRUE(sameSamples(renderWith(*fx, input, 512, false), expected, problem)) << problem;
    }
}

// effClose may come at any point of an instance's life; ASan reports any
// leak or use after free.
TEST_P(Lifecycle, CloseAtAnyPoint) {
    using Steps = std::function<void(PluginInstance&)>;
    // Each entry leaves the instance in one particular state and returns; the loop below then
    // closes it, so the steps must not close it themselves.
    const struct {
        const char* name;
        Steps steps;
    } points[] = {
        {"right after main", [](PluginInstance&) {}},
        {"after open", [](PluginInstance& fx) { fx.dispatch(effOpen); }},
        {"while on", [](PluginInstance& fx) { fx.start(44100.0f, 512); }},
        {"after processing",
         [](PluginInstance& fx) {
             fx.start(48000.0f, 64);
             processBlock(fx, false, 1, 64);
         }},
        {"while suspended",
         [](PluginInstance& fx) {
             fx.start(44100.0f, 512);
             processBlock(fx, true);
             fx.suspend();
         }},
        {"with changes pending",
         [](PluginInstance& fx) {
             // No block follows these changes, so closing meets them before any processing has
             // taken them up.
             fx.start(44100.0f, 512);
             for (int32_t i = 0; i < fx.effect()->numParams; ++i) fx.setParameter(i, 0.3f);
             fx.setProgram(fx.effect()->numPrograms - 1);
         }},
        {"after MIDI",
         [](PluginInstance& fx) {
             fx.start(44100.0f, 512);
             // Two control changes: controller 74 at 100 on channel 1, and controller 94 at 5 on
             // channel 4. They too are left without a following block.
             fx.sendMidi({{0xB0, 74, 100}, {0xB3, 94, 5}});
         }},
        {"inside a program load",
         [](PluginInstance& fx) {
             fx.start(44100.0f, 512);
             // Neither begin is followed by its end, so the close arrives halfway through the
             // load.
             fx.dispatch(effBeginSetProgram);
             fx.dispatch(effBeginLoadProgram);
         }},
        {"after a new rate",
         [](PluginInstance& fx) {
             fx.start(44100.0f, 512);
             // The rate jumps while the instance is on, with no suspend or block before the close.
             fx.dispatch(effSetSampleRate, 0, 0, nullptr, 384000.0f);
         }},
    };
    for (const auto& point : points) {
        SCOPED_TRACE(point.name);
        auto fx = openPlugin(product());
        ASSERT_TRUE(fx);
        point.steps(*fx);
        EXPECT_EQ(fx->close(), 1);
    }
}

// gtest calls batteryPlugins when it registers the tests in InitGoogleTest, after start-up objects
// in all files have been built, so the registered facts are complete by then.
INSTANTIATE_TEST_SUITE_P(AllPlugins, Lifecycle, ::testing::ValuesIn(batteryPlugins()),
                         [](const auto& info) { return productName(info.param); });
