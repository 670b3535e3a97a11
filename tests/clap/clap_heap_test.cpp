// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// The CLAP edition's process allocates, frees and locks nothing, with
// parameter and MIDI events inside the block, bypass switched and the block
// size changing, counted on the audio thread itself.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <pthread.h>

#include <atomic>

#include "allocation_counter.h"
#include "clap_test_support.h"

namespace {

thread_local bool countingLocks = false;
thread_local size_t locks = 0;

}  // namespace

// The plug-in libraries bind to this one (the executable exports it): every
// mutex lock the counting thread takes is counted, then taken.
extern "C" __attribute__((visibility("default"))) int pthread_mutex_lock(pthread_mutex_t* mutex) {
    using Lock = int (*)(pthread_mutex_t*);
    static const Lock next = reinterpret_cast<Lock>(dlsym(RTLD_NEXT, "pthread_mutex_lock"));
    if (countingLocks) ++locks;
    return next(mutex);
}

class ClapHeap : public ::testing::TestWithParam<std::string> {};

TEST_P(ClapHeap, ProcessAllocatesAndLocksNothing) {
    const std::string product = GetParam();
    ClapHost host;
    ClapInstance plugin(host, clapLibrary(product));
    ASSERT_TRUE(plugin.activate(48000.0, 1, 1024));
    const Stereo input = testSignal(1024, 4);
    std::vector<float> outL(1024), outR(1024);
    const Settings values = settingsToCompare(product).back();
    std::vector<HostEvent> events = valueEvents(values, 10);
    events.push_back(HostEvent::message(500, 0xB3, 74, 12));
    events.push_back(HostEvent::message(501, 0xB3, 94, 99));
    events.push_back(HostEvent::parameter(700, 0x10000, 1.0));
    events.push_back(HostEvent::parameter(900, 0x10000, 0.0));
    plugin.process(input.left.data(), input.right.data(), outL.data(), outR.data(), 1024, events);  // warmed up
    HeapCalls calls;
    size_t locked = 0;
    host.onAudioThread([&] {
        const clap_plugin_t* p = plugin.get();
        ProcessCall call(input.left.data(), input.right.data(), outL.data(), outR.data(), 1024, plugin.events());
        clap_process_t& process = call.process;
        locks = 0;
        countingLocks = true;
        calls = countHeapCalls([&] {
            for (uint32_t frames : {1024u, 1u, 333u, 0u, 1024u}) {
                process.frames_count = frames;
                p->process(p, &process);
                p->reset(p);
            }
        });
        countingLocks = false;
        locked = locks;
    });
    EXPECT_EQ(calls.allocations, 0u) << product;
    EXPECT_EQ(calls.releases, 0u) << product;
    EXPECT_EQ(locked, 0u) << product;
}

INSTANTIATE_TEST_SUITE_P(Clap, ClapHeap, ::testing::ValuesIn(clapProducts()),
                         [](const auto& info) { return info.param; });
