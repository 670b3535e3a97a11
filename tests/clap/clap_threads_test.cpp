// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// What the headers allow at once: the main thread reads values and texts,
// saves and loads the state while the audio thread processes blocks with
// parameter and MIDI events (run under ThreadSanitizer in its build).
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "clap_test_support.h"
#include "signals.h"

class ClapThreads : public ::testing::TestWithParam<std::string> {};

TEST_P(ClapThreads, MainThreadQueriesAndStateWhileTheAudioThreadProcesses) {
    const std::string product = GetParam();
    ClapHost host;
    ClapInstance plugin(host, clapLibrary(product));
    ASSERT_TRUE(plugin.activate(48000.0, 1, 256));
    std::vector<uint8_t> state;
    ASSERT_TRUE(plugin.saveState(state));
    const Stereo input = testSignal(256, 8);
    const uint32_t rows = plugin.paramCount() - 1;
    std::atomic<bool> finite{true};
    std::atomic<bool> audioDone{false};
    std::thread audio([&] {
        // One long job on the host's audio thread: blocks with events.
        host.onAudioThread([&] {
            const clap_plugin_t* p = plugin.get();
            EventLists lists;
            std::vector<float> outL(256), outR(256);
            ProcessCall call(input.left.data(), input.right.data(), outL.data(), outR.data(), 256, lists);
            clap_process_t& process = call.process;
            for (int block = 0; block < 400; ++block) {
                lists.set({HostEvent::parameter(block % 256, static_cast<clap_id>(block) % rows, (block % 7) / 6.0),
                           HostEvent::message(200, 0xB0, 74, static_cast<uint8_t>(block % 128))});
                lists.clearPushed();
                p->process(p, &process);
                finite = finite && allFinite(outL) && allFinite(outR);
            }
        });
        audioDone = true;
    });
    // Until the audio thread is through, and at least 200 rounds.
    for (int round = 0; round < 200 || !audioDone; ++round) {
        double value = 0.0;
        std::string text;
        for (uint32_t id = 0; id < rows; ++id) {
            ASSERT_TRUE(plugin.paramValue(id, value));
            plugin.valueToText(id, value, text);
        }
        std::vector<uint8_t> saved;
        ASSERT_TRUE(plugin.saveState(saved));
        if (round % 10 == 0) {
            ASSERT_TRUE(plugin.loadState(state));
        }
    }
    audio.join();
    EXPECT_TRUE(finite);
    EXPECT_EQ(host.wrongThreadCalls(), 0);
}

INSTANTIATE_TEST_SUITE_P(Clap, ClapThreads, ::testing::ValuesIn(clapProducts()),
                         [](const auto& info) { return info.param; });
