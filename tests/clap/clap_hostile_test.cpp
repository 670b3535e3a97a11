// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// A host's bad input never crashes a plug-in or makes its output
// non-finite: NaN, infinite and out-of-range values, unknown ids, events
// past the block, 0 frames, missing buffers and ports, calls before init.
#include <gtest/gtest.h>

#include <algorithm>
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

// Calls a host makes before init, out of the headers' order: a flush of a
// value and of the bypass, then a process call with sound buffers, with and
// without events. None crashes; the process call is an error and writes
// nothing.
TEST_P(ClapHostile, CallsBeforeInitAreRefusedUnharmed) {
    ClapHost host;
    const ClapLibrary& library = clapLibrary(GetParam());
    const clap_plugin_t* plugin =
        library.factory()->create_plugin(library.factory(), host.host(), library.firstId().c_str());
    ASSERT_NE(plugin, nullptr);
    const auto* params = static_cast<const clap_plugin_params_t*>(plugin->get_extension(plugin, CLAP_EXT_PARAMS));
    EventLists events;
    events.set({HostEvent::parameter(0, 0, 0.75), HostEvent::parameter(0, 0x10000, 1.0)});
    if (params != nullptr) params->flush(plugin, events.in(), events.out());

    const Stereo input = testSignal(64, 3);
    std::vector<float> outL(64, 0.5f), outR(64, 0.5f);
    float* in[2] = {const_cast<float*>(input.left.data()), const_cast<float*>(input.right.data())};
    float* out[2] = {outL.data(), outR.data()};
    clap_audio_buffer_t inputs{in, nullptr, 2, 0, 0};
    clap_audio_buffer_t outputs{out, nullptr, 2, 0, 0};
    for (bool withEvents : {false, true}) {
        EventLists noEvents;
        clap_process_t process{};
        process.steady_time = -1;
        process.frames_count = 64;
        process.audio_inputs = &inputs;
        process.audio_outputs = &outputs;
        process.audio_inputs_count = 1;
        process.audio_outputs_count = 1;
        process.in_events = withEvents ? events.in() : noEvents.in();
        process.out_events = withEvents ? events.out() : noEvents.out();
        EXPECT_EQ(plugin->process(plugin, &process), CLAP_PROCESS_ERROR) << (withEvents ? "with events" : "");
        EXPECT_TRUE(std::all_of(outL.begin(), outL.end(), [](float x) { return x == 0.5f; }));
        EXPECT_TRUE(std::all_of(outR.begin(), outR.end(), [](float x) { return x == 0.5f; }));
    }
    plugin->destroy(plugin);
}

// Each fault of the main input's or output's port, alone, with the other
// port sound: the call is an error and writes nothing, with no event (the
// usual call) and with one, whose value is still taken.
TEST_P(ClapHostile, MissingBuffersAndPortsAreAnError) {
    ClapHost host;
    ClapInstance plugin(host, clapLibrary(GetParam()));
    ASSERT_TRUE(plugin.activate(48000.0, 1, 64));
    float l[64] = {}, r[64] = {};
    float* both[2] = {l, r};
    float* leftOnly[2] = {l, nullptr};
    float* rightOnly[2] = {nullptr, r};
    struct Fault {
        const char* what;
        float** data32;
        uint32_t channels;
        uint32_t count;
        bool port;  // the buffer given at all
    };
    const Fault faults[] = {
        {"no port", both, 2, 0, true},
        {"no buffer", both, 2, 1, false},
        {"mono", both, 1, 1, true},
        {"no channels", nullptr, 2, 1, true},
        {"no right channel", leftOnly, 2, 1, true},
        {"no left channel", rightOnly, 2, 1, true},
    };
    float outL[64], outR[64];
    float* outputs[2] = {outL, outR};
    double moved = 0.25;
    for (const Fault& fault : faults) {
        for (bool onOutput : {false, true}) {
            for (bool withEvent : {false, true}) {
                clap_audio_buffer_t bad{};
                bad.data32 = fault.data32;
                bad.channel_count = fault.channels;
                clap_audio_buffer_t goodIn{};
                goodIn.data32 = both;
                goodIn.channel_count = 2;
                clap_audio_buffer_t goodOut{};
                goodOut.data32 = outputs;
                goodOut.channel_count = 2;
                std::fill(outL, outL + 64, 9.0f);
                std::fill(outR, outR + 64, 9.0f);
                moved = 1.0 - moved;
                EventLists events;
                events.set(withEvent ? std::vector<HostEvent>{HostEvent::parameter(3, 0, moved)}
                                     : std::vector<HostEvent>{});
                clap_process_t process{};
                process.frames_count = 64;
                process.audio_inputs = onOutput ? &goodIn : fault.port ? &bad : nullptr;
                process.audio_outputs = !onOutput ? &goodOut : fault.port ? &bad : nullptr;
                process.audio_inputs_count = onOutput ? 1 : fault.count;
                process.audio_outputs_count = !onOutput ? 1 : fault.count;
                process.in_events = events.in();
                process.out_events = events.out();
                const std::string where = std::string(fault.what) + (onOutput ? " on the output" : " on the input") +
                                          (withEvent ? ", with an event" : "");
                EXPECT_EQ(plugin.processRaw(process), CLAP_PROCESS_ERROR) << where;
                EXPECT_TRUE(std::all_of(outL, outL + 64, [](float x) { return x == 9.0f; })) << where;
                EXPECT_TRUE(std::all_of(outR, outR + 64, [](float x) { return x == 9.0f; })) << where;
                if (withEvent) {
                    double value = -1.0;
                    ASSERT_TRUE(plugin.paramValue(0, value));
                    EXPECT_EQ(value, moved) << where;
                }
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Clap, ClapHostile, ::testing::ValuesIn(clapProducts()),
                         [](const auto& info) { return info.param; });
