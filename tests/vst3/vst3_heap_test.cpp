// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// The VST3 edition's process makes no heap call and takes no lock: with
// changes of every parameter at several offsets (rows, bypass, program,
// controllers), blocks of 0, 1, 173 and the announced most frames, in
// place and with separate buffers.
#include <gtest/gtest.h>

#include <mutex>

#include "allocation_counter.h"
#include "lock_counter.h"
#include "vst3_fixtures.h"

namespace {

class Vst3AudioPath : public ::testing::TestWithParam<std::string> {
protected:
    const std::string& product() const { return GetParam(); }
};

// The counters see what happens inside the plug-in library and the C library.
TEST_P(Vst3AudioPath, TheCountersSeeHeapCallsAndLocks) {
    const Vst3Module& module = vst3Module(product());
    ASSERT_TRUE(module.loaded()) << module.error();
    const HeapCalls creation = countHeapCalls([&] { Vst3Plugin fx(module, 44100.0); });
    EXPECT_GT(creation.allocations, 0u);
    EXPECT_GT(creation.releases, 0u);
    std::mutex mutex;
    startCountingLocks();
    { std::lock_guard<std::mutex> lock(mutex); }
    EXPECT_EQ(stopCountingLocks(), 1u);
}

TEST_P(Vst3AudioPath, ProcessAllocatesAndLocksNothing) {
    constexpr int32_t kMostFrames = 2048;
    Vst3Plugin fx(vst3Module(product()), 48000.0, kMostFrames);
    ASSERT_TRUE(fx.ok()) << fx.failure();
    v3_edit_controller** controller = fx.controller();
    std::vector<QueuePoint> points;
    for (int32_t i = 0; i < v3_cpp_obj(controller)->get_parameter_count(controller); ++i) {
        v3_param_info info{};
        v3_cpp_obj(controller)->get_parameter_info(controller, i, &info);
        for (int32_t offset : {0, 1, 100, 172, 5000}) points.push_back({info.param_id, offset, (offset % 7) / 6.0});
    }
    HostParameterChanges changes(points);
    HostParameterChanges none;
    std::vector<uint32_t> ids;
    for (const QueuePoint& p : points) ids.push_back(p.id);
    HostParameterChanges reported(ids, 4 * points.size());
    StereoBuffer input = testSignal(kMostFrames);
    StereoBuffer output(kMostFrames);
    for (int round = 0; round < 2; ++round) {  // the second round after every change has been made once
        for (int32_t frames : {0, 1, 173, kMostFrames}) {
            for (bool inPlace : {false, true}) {
                SCOPED_TRACE(std::to_string(frames) + " frames" + (inPlace ? ", in place" : ""));
                float* inL = inPlace ? output.left.data() : input.left.data();
                float* inR = inPlace ? output.right.data() : input.right.data();
                startCountingLocks();
                const HeapCalls calls = countHeapCalls([&] {
                    fx.process(inL, inR, output.left.data(), output.right.data(), frames, changes, &reported);
                    fx.process(inL, inR, output.left.data(), output.right.data(), frames, none);
                });
                EXPECT_EQ(stopCountingLocks(), 0u);
                EXPECT_EQ(calls.allocations, 0u);
                EXPECT_EQ(calls.releases, 0u);
                reported.clearPoints();
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Vst3, Vst3AudioPath, ::testing::ValuesIn(vst3Products()));

}  // namespace
