// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// Parameter and MIDI events take effect at their frame: a block with an
// event inside it renders what the VST 2.x edition renders with the block
// split there and the change made between the two calls. The bypass passes
// the input delayed by the latency, from its frame on.
#include <gtest/gtest.h>

#include <map>

#include "clap_test_support.h"
#include "plugin_under_test.h"
#include "signals.h"

namespace {

// The VST 2.x edition with `values`, then one block split at `at` with
// `change` made between its two parts.
template <class Change>
Stereo vst2Split(const std::string& product, const Settings& values, uint32_t frames, uint32_t at, Change change,
                 const Stereo& input) {
    auto plugin = startPlugin(product, 48000.0f, static_cast<int32_t>(frames));
    for (size_t i = 0; i < values.size(); ++i) plugin->setParameter(static_cast<int32_t>(i), values[i]);
    Stereo out{std::vector<float>(frames), std::vector<float>(frames)};
    plugin->processReplacing(input.left.data(), input.right.data(), out.left.data(), out.right.data(),
                             static_cast<int32_t>(at));
    change(*plugin);
    plugin->processReplacing(input.left.data() + at, input.right.data() + at, out.left.data() + at,
                             out.right.data() + at, static_cast<int32_t>(frames - at));
    return out;
}

Stereo clapBlock(ClapHost& host, const std::string& product, const Settings& values, uint32_t frames,
                 const std::vector<HostEvent>& inBlock, const Stereo& input) {
    ClapInstance plugin(host, clapLibrary(product));
    EXPECT_TRUE(plugin.activate(48000.0, 1, frames));
    plugin.flush(valueEvents(values));
    Stereo out{std::vector<float>(frames), std::vector<float>(frames)};
    plugin.process(input.left.data(), input.right.data(), out.left.data(), out.right.data(), frames, inBlock);
    return out;
}

// The parameter the plug-in flags as its bypass (CLAP_INVALID_ID: none).
clap_id bypassOf(const ClapInstance& plugin) {
    for (uint32_t i = 0; i < plugin.paramCount(); ++i) {
        clap_param_info_t info{};
        if (plugin.paramInfo(i, info) && (info.flags & CLAP_PARAM_IS_BYPASS)) return info.id;
    }
    return CLAP_INVALID_ID;
}

}  // namespace

class ClapEvents : public ::testing::TestWithParam<std::string> {};

// Each row in turn moves (from a random setting to another value) at frame
// 301 of a 700-frame block, then every row at once at frame 5.
TEST_P(ClapEvents, ParameterChangesTakeEffectAtTheirFrame) {
    const std::string product = GetParam();
    ClapHost host;
    const Stereo input = testSignal(700, 3);
    const Settings start = settingsToCompare(product).back();
    const Settings unchanged = start;
    int changedSamples = 0;
    for (size_t row = 0; row < start.size(); ++row) {
        const float moved = start[row] < 0.5f ? 0.93f : 0.04f;
        const uint32_t at = 301;
        const Stereo reference = vst2Split(
            product, start, 700, at, [&](PluginInstance& p) { p.setParameter(int32_t(row), moved); }, input);
        const Stereo clap =
            clapBlock(host, product, start, 700, {HostEvent::parameter(at, clap_id(row), moved)}, input);
        ASSERT_TRUE(sameBits(reference, clap)) << product << " row " << row;
        const Stereo still = clapBlock(host, product, unchanged, 700, {}, input);
        for (size_t i = 0; i < 700; ++i) {
            ASSERT_EQ(still.left[i] == clap.left[i] || i >= at, true) << "row " << row << " changed before its frame";
            changedSamples += still.left[i] != clap.left[i] || still.right[i] != clap.right[i];
        }
    }
    EXPECT_GT(changedSamples, 0) << "no change had any effect: the comparison shows nothing";
    Settings other(start.size());
    for (size_t i = 0; i < start.size(); ++i) other[i] = 1.0f - start[i];
    const Stereo reference = vst2Split(
        product, start, 700, 5,
        [&](PluginInstance& p) {
            for (size_t i = 0; i < other.size(); ++i) p.setParameter(int32_t(i), other[i]);
        },
        input);
    EXPECT_TRUE(sameBits(reference, clapBlock(host, product, start, 700, valueEvents(other, 5), input)));
    EXPECT_EQ(host.wrongThreadCalls(), 0);
}

INSTANTIATE_TEST_SUITE_P(Clap, ClapEvents, ::testing::ValuesIn(clapProducts()),
                         [](const auto& info) { return info.param; });

// Tarvel's cutoff (74) and resonance (71), Pindrel's delay (94): a control
// change on any channel inside a block, against the VST 2.x edition with the
// same change between the block's two parts; the host hears of the value.
TEST(ClapMidi, ControlChangesTakeEffectAtTheirFrameOnEveryChannel) {
    struct Case {
        const char* product;
        uint8_t controller;
        int32_t row;
    };
    ClapHost host;
    const Stereo input = testSignal(600, 11);
    for (const Case& c : {Case{"Tarvel", 74, 3}, Case{"Tarvel", 71, 2}, Case{"Pindrel", 94, 0}}) {
        const Settings start = settingsToCompare(c.product).back();
        for (uint8_t channel : {0, 9, 15}) {
            const uint8_t value = 100;
            const Stereo reference = vst2Split(
                c.product, start, 600, 250,
                [&](PluginInstance& p) {
                    p.sendMidi({{static_cast<uint8_t>(0xB0 | channel), c.controller, value}});
                },
                input);
            ClapInstance plugin(host, clapLibrary(c.product));
            ASSERT_TRUE(plugin.activate(48000.0, 1, 600));
            plugin.flush(valueEvents(start));
            Stereo out{std::vector<float>(600), std::vector<float>(600)};
            plugin.process(input.left.data(), input.right.data(), out.left.data(), out.right.data(), 600,
                           {HostEvent::message(250, static_cast<uint8_t>(0xB0 | channel), c.controller, value)});
            EXPECT_TRUE(sameBits(reference, out)) << c.product << " controller " << int(c.controller);
            ASSERT_EQ(plugin.events().pushed().size(), 1u);
            const clap_event_param_value_t& told = plugin.events().pushed()[0];
            EXPECT_EQ(told.header.time, 250u);
            EXPECT_EQ(told.param_id, static_cast<clap_id>(c.row));
            double now = -1.0;
            ASSERT_TRUE(plugin.paramValue(static_cast<clap_id>(c.row), now));
            EXPECT_EQ(told.value, now);
            EXPECT_NE(now, start[c.row]);
        }
    }
}

// Bypassed from frame 200 of a 1000-frame block: from there on the output
// is the input delayed by the reported latency (Marovex 25 and Kelbrin 7
// frames, the others none), the first frames coming from before the switch.
TEST(ClapBypass, PassesTheInputDelayedByTheLatencyFromItsFrame) {
    ClapHost host;
    const Stereo input = testSignal(1000, 5);
    for (const std::string& product : clapProducts()) {
        ClapInstance plugin(host, clapLibrary(product));
        ASSERT_TRUE(plugin.activate(44100.0, 1, 1000));
        plugin.flush(valueEvents(settingsToCompare(product).back()));
        const uint32_t latency = plugin.latency();
        const clap_id bypass = bypassOf(plugin);
        ASSERT_NE(bypass, CLAP_INVALID_ID) << product;
        Stereo out{std::vector<float>(1000), std::vector<float>(1000)};
        plugin.process(input.left.data(), input.right.data(), out.left.data(), out.right.data(), 1000,
                       {HostEvent::parameter(200, bypass, 1.0)});
        const std::vector<float> expectedL = delayed(input.left, latency);
        const std::vector<float> expectedR = delayed(input.right, latency);
        for (size_t i = 200; i < 1000; ++i) {
            ASSERT_EQ(out.left[i], expectedL[i]) << product << " frame " << i;
            ASSERT_EQ(out.right[i], expectedR[i]) << product << " frame " << i;
        }
        // Not bypassed before its frame (the plug-ins change the signal).
        bool changed = false;
        for (size_t i = 0; i < 200; ++i) changed |= out.left[i] != expectedL[i];
        EXPECT_TRUE(changed) << product;
    }
    const std::map<std::string, uint32_t> latencies = {{"Marovex", 25}, {"Kelbrin", 7}, {"Tarvel", 0}};
    for (const auto& [product, frames] : latencies) {
        ClapInstance plugin(host, clapLibrary(product));
        ASSERT_TRUE(plugin.activate(44100.0));
        EXPECT_EQ(plugin.latency(), frames) << product;
    }
}

// Small blocks of varying length, bypassed from inside one block (frame 300)
// to the start of a later one (frame 652): the bypassed frames are the input
// delayed by the latency, the first ones heard before the switch in those
// small blocks; the body renders on meanwhile, so before and after the
// bypass the output is the VST 2.x edition's unbroken render.
TEST(ClapBypass, SmallBlocksOnAndOffMatchTheDelayedInputAndTheUnbrokenRender) {
    ClapHost host;
    const Stereo input = testSignal(1000, 13);
    const uint32_t blocks[] = {1, 3, 7, 2, 5};
    const uint32_t on = 300, off = 652;
    for (const std::string& product : clapProducts()) {
        const Settings values = settingsToCompare(product).back();
        const Stereo reference = vst2Render(product, values, 44100.0f, 512, false, input);
        ClapInstance plugin(host, clapLibrary(product));
        ASSERT_TRUE(plugin.activate(44100.0, 1, 8));
        plugin.flush(valueEvents(values));
        const uint32_t latency = plugin.latency();
        const clap_id bypass = bypassOf(plugin);
        ASSERT_NE(bypass, CLAP_INVALID_ID) << product;
        const std::vector<float> delayedL = delayed(input.left, latency);
        const std::vector<float> delayedR = delayed(input.right, latency);
        Stereo out{std::vector<float>(1000), std::vector<float>(1000)};
        int blocksSwitched = 0;
        for (uint32_t done = 0, b = 0; done < 1000; ++b) {
            const uint32_t n = std::min<uint32_t>(blocks[b % 5], 1000 - done);
            std::vector<HostEvent> events;
            if (done < on && on < done + n) events.push_back(HostEvent::parameter(on - done, bypass, 1.0));
            if (done == off) events.push_back(HostEvent::parameter(0, bypass, 0.0));
            blocksSwitched += !events.empty();
            ASSERT_EQ(plugin.process(input.left.data() + done, input.right.data() + done, out.left.data() + done,
                                     out.right.data() + done, n, events),
                      CLAP_PROCESS_CONTINUE);
            done += n;
        }
        ASSERT_EQ(blocksSwitched, 2) << "the switches fell on other frames than meant";
        for (size_t i = 0; i < 1000; ++i) {
            const bool bypassed = i >= on && i < off;
            ASSERT_EQ(out.left[i], bypassed ? delayedL[i] : reference.left[i]) << product << " frame " << i;
            ASSERT_EQ(out.right[i], bypassed ? delayedR[i] : reference.right[i]) << product << " frame " << i;
        }
    }
}
