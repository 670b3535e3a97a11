// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// The host's main thread works on an instance while its audio thread
// processes, as the format lets it: the controller's values and texts, the
// component's state saved and loaded, the program list read. Run under
// ThreadSanitizer to show the two sides share nothing unguarded; here the
// outputs are checked finite and the last state loaded is the one kept.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <random>
#include <thread>

#include "vst3_fixtures.h"

namespace {

class Vst3Threads : public ::testing::TestWithParam<std::string> {};

TEST_P(Vst3Threads, MainThreadCallsWhileTheAudioThreadProcesses) {
    Vst3Plugin fx(vst3Module(GetParam()), 44100.0, 128);
    ASSERT_TRUE(fx.ok()) << fx.failure();
    v3_edit_controller** controller = fx.controller();
    std::vector<uint32_t> ids;
    for (int32_t i = 0; i < v3_cpp_obj(controller)->get_parameter_count(controller); ++i) {
        v3_param_info info{};
        v3_cpp_obj(controller)->get_parameter_info(controller, i, &info);
        ids.push_back(info.param_id);
    }
    const std::vector<uint8_t> saved = fx.state();
    std::atomic<bool> done{false};
    std::atomic<size_t> nonFinite{0};
    std::thread audio([&] {
        std::mt19937 random(3);
        std::uniform_real_distribution<double> value(0.0, 1.0);
        const StereoBuffer input = testSignal(128);
        StereoBuffer output(128);
        std::vector<QueuePoint> points;
        for (int block = 0; block < 2000; ++block) {
            points.clear();
            const uint32_t id = ids[static_cast<size_t>(block) % ids.size()];
            points.push_back({id, block % 128, value(random)});
            fx.process(input.left.data(), input.right.data(), output.left.data(), output.right.data(), 128, points);
            for (size_t i = 0; i < 128; ++i) {
                if (!std::isfinite(output.left[i]) || !std::isfinite(output.right[i])) ++nonFinite;
            }
        }
        done = true;
    });
    auto** units = static_cast<v3_unit_information**>(fx.query(v3_unit_information_iid));
    ASSERT_NE(units, nullptr);
    int round = 0;
    while (!done) {
        const uint32_t id = ids[static_cast<size_t>(round) % ids.size()];
        const double v = (round % 11) / 10.0;
        v3_cpp_obj(controller)->set_parameter_normalised(controller, id, v);
        fx.text(id, v3_cpp_obj(controller)->get_parameter_normalised(controller, id));
        v3_cpp_obj(controller)->normalised_parameter_to_plain(controller, id, v);
        const std::vector<uint8_t> now = fx.state();
        EXPECT_FALSE(now.empty());
        EXPECT_EQ(fx.setState(round % 2 == 0 ? saved : now), V3_OK);
        EXPECT_EQ(fx.setControllerState(now), V3_OK);
        v3_str_128 name{};
        v3_cpp_obj(units)->get_program_name(units, 1, round % 3, name);
        ++round;
    }
    audio.join();
    EXPECT_EQ(nonFinite.load(), 0u);
    EXPECT_GT(round, 0);
    EXPECT_EQ(fx.setState(saved), V3_OK);
    EXPECT_EQ(fx.state(), saved);
}

INSTANTIATE_TEST_SUITE_P(Vst3, Vst3Threads, ::testing::ValuesIn(vst3Products()));

}  // namespace
