// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// A host's bad input never crashes a plug-in or makes its output
// non-finite: NaN, infinite and out-of-range values, unknown ids, events
// past the block, 0 frames, missing buffers and ports.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "clap_test_support.h"
#include "signals.h"

class ClapHostile : public ::testing::TestWithParam<std::string> {};

TEST_P(ClapHostile, BadValuesAndIdsLeaveTheOutputFinite) {
    const std::string product = GetParam();
    ClapHost host;
    ClapInstance plugin(host, clapLibrary(product));
    ASSERT_TRUE(plugin.activate(44100.0, 1, 512));
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const uint32_t count = plugin.paramCount();
    const Stereo input = testSignal(512, 9);
    std::vector<float> outL(512), outR(512);
    for (double bad : {nan, inf, -inf, -3.0, 7.5, 1e30, -1e-30}) {
        std::vector<HostEvent> events;
        for (uint32_t id = 0; id < count + 3; ++id) events.push_back(HostEvent::parameter(id % 512, id, bad));
        events.push_back(HostEvent::parameter(100, 0x10000, bad));      // the bypass
        events.push_back(HostEvent::parameter(200, 0xFFFFFFFFu, bad));  // no parameter
        events.push_back(HostEvent::parameter(100000, 0, bad));         // past the block
        events.push_back(HostEvent::message(300, 0xB0, 74, 127));
        std::stable_sort(events.begin(), events.end(), [](auto& a, auto& b) { return a.time < b.time; });
        EXPECT_EQ(plugin.process(input.left.data(), input.right.data(), outL.data(), outR.data(), 512, events),
                  CLAP_PROCESS_CONTINUE);
        EXPECT_TRUE(allFinite(outL) && allFinite(outR)) << product << " " << bad;
        for (uint32_t id = 0; id < count - 1; ++id) {
            double value = -1.0;
            ASSERT_TRUE(plugin.paramValue(id, value));
            EXPECT_TRUE(value >= 0.0 && value <= 1.0) << product << " id " << id << " holds " << value;
        }
        std::string text;
        plugin.valueToText(0, bad, text);  // answers or not, but never crashes
    }
    // 0 frames with events: the values change, nothing is rendered.
    EXPECT_EQ(plugin.process(input.left.data(), input.right.data(), outL.data(), outR.data(), 0,
                             {HostEvent::parameter(0, 0, 0.75)}),
              CLAP_PROCESS_CONTINUE);
    double value = 0.0;
    ASSERT_TRUE(plugin.paramValue(0, value));
    EXPECT_EQ(value, 0.75);
}

TEST_P(ClapHostile, MissingBuffersAndPortsAreAnError) {
    ClapHost host;
    ClapInstance plugin(host, clapLibrary(GetParam()));
    ASSERT_TRUE(plugin.activate(48000.0, 1, 64));
    float l[64] = {}, r[64] = {};
    float* one[2] = {l, nullptr};
    float* both[2] = {l, r};
    clap_audio_buffer_t half{};
    half.data32 = one;
    half.channel_count = 2;
    clap_audio_buffer_t mono{};
    mono.data32 = both;
    mono.channel_count = 1;
    clap_audio_buffer_t good{};
    good.data32 = both;
    good.channel_count = 2;
    const clap_audio_buffer_t* inputs[] = {&half, &mono, nullptr};
    for (const clap_audio_buffer_t* in : inputs) {
        clap_process_t process{};
        process.frames_count = 64;
        process.audio_inputs = in;
        process.audio_inputs_count = in == nullptr ? 0 : 1;
        process.audio_outputs = &good;
        process.audio_outputs_count = 1;
        EXPECT_EQ(plugin.processRaw(process), CLAP_PROCESS_ERROR);
    }
    clap_process_t noOutputs{};
    noOutputs.frames_count = 64;
    noOutputs.audio_inputs = &good;
    noOutputs.audio_inputs_count = 1;
    EXPECT_EQ(plugin.processRaw(noOutputs), CLAP_PROCESS_ERROR);
}

INSTANTIATE_TEST_SUITE_P(Clap, ClapHostile, ::testing::ValuesIn(clapProducts()),
                         [](const auto& info) { return info.param; });
