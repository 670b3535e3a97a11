// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// The VST3 edition renders, bit for bit, what the VST 2.x edition renders:
// for every factory program, the extremes and seeded random settings, at
// 44.1, 48 and 96 kHz, in blocks of 1, 256 and 173 frames, with separate
// and in-place buffers; a queue point inside a block takes effect exactly
// at its offset (against a VST 2.x render split there); a call of 0 frames
// applies its changes; the bypass passes the input delayed by the latency,
// from silence after a restart.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "plugin_under_test.h"
#include "signals.h"
#include "vst3_fixtures.h"

namespace {

class Vst3Render : public ::testing::TestWithParam<std::string> {
protected:
    const std::string& product() const { return GetParam(); }
};

TEST_P(Vst3Render, RendersTheSameSamplesAsTheVst2Edition) {
    const StereoBuffer input = testSignal();
    for (float rate : {44100.0f, 48000.0f, 96000.0f}) {
        for (const Setting& setting : settingsFor(product())) {
            for (int32_t block : {1, 256, 173}) {
                const StereoBuffer vst2 = renderVst2(product(), rate, block, setting.values, input);
                for (bool inPlace : {false, true}) {
                    SCOPED_TRACE(setting.name + " at " + std::to_string(rate) + " Hz, blocks of " +
                                 std::to_string(block) + (inPlace ? ", in place" : ", separate buffers"));
                    EXPECT_EQ(firstDifference(vst2, renderVst3(product(), rate, block, inPlace, setting.values, input)),
                              -1);
                }
            }
        }
    }
}

// Outputs that lie on the other channel's input (left out on right in,
// right out on left in), as some hosts pass them: the VST 2.x edition's
// render with the same buffers, block after block.
TEST_P(Vst3Render, CrossedBuffersRenderAsTheVst2EditionDoes) {
    const Setting setting = settingsFor(product()).back();
    const StereoBuffer input = testSignal();
    for (bool bypassed : {false, true}) {
        auto vst2 = startPlugin(product(), 44100.0f, 256);
        for (size_t i = 0; i < setting.values.size(); ++i)
            vst2->setParameter(static_cast<int32_t>(i), setting.values[i]);
        Vst3Plugin vst3(vst3Module(product()), 44100.0, 256);
        ASSERT_TRUE(vst3.ok()) << vst3.failure();
        std::vector<QueuePoint> points;
        for (size_t i = 0; i < setting.values.size(); ++i)
            points.push_back({static_cast<uint32_t>(i), 0, setting.values[i]});
        const uint32_t bypass = parameterWithFlag(product(), V3_PARAM_IS_BYPASS);
        points.push_back({bypass, 0, bypassed ? 1.0 : 0.0});
        StereoBuffer a = input, b = input;  // each buffer both an input and the other side's output
        for (int32_t done = 0; done < kSignalFrames; done += 256) {
            const int32_t n = std::min(256, kSignalFrames - done);
            const auto at = static_cast<size_t>(done);
            if (!bypassed) vst2->processReplacing(&a.left[at], &a.right[at], &a.right[at], &a.left[at], n);
            ASSERT_EQ(vst3.process(&b.left[at], &b.right[at], &b.right[at], &b.left[at], n,
                                   done == 0 ? points : std::vector<QueuePoint>{}),
                      V3_OK);
        }
        if (!bypassed) {
            EXPECT_EQ(firstDifference(a, b), -1);
            continue;
        }
        // Bypassed: each channel's input, delayed, on the other side's buffer.
        const int32_t latency = vst2->effect()->initialDelay;
        for (int32_t i = latency; i < kSignalFrames; ++i) {
            const auto n = static_cast<size_t>(i), from = static_cast<size_t>(i - latency);
            ASSERT_EQ(b.right[n], input.left[from]) << "frame " << i;
            ASSERT_EQ(b.left[n], input.right[from]) << "frame " << i;
        }
    }
}

// Every parameter moved in the middle of a block (several times, and two of
// them at the same offset): the render equals the VST 2.x edition's split
// at those frames, and differs from the render without the changes from
// the first change on, never before it.
TEST_P(Vst3Render, QueuePointsTakeEffectAtTheirOffsets) {
    const StereoBuffer input = testSignal();
    const std::vector<Setting> settings = settingsFor(product());
    const Setting& start = settings[settings.size() - 3];  // random 0
    const Setting& target = settings.back();               // random 2
    const auto count = static_cast<int32_t>(start.values.size());
    for (bool inPlace : {false, true}) {
        bool someChangeShows = false;
        for (int32_t p = 0; p < count; ++p) {
            SCOPED_TRACE("parameter " + std::to_string(p) + (inPlace ? ", in place" : ""));
            const int32_t at = 300 + 7 * p;  // inside the second block of 256
            const float first = target.values[static_cast<size_t>(p)];
            const float second = 1.0f - first;
            const int32_t other = (p + 1) % count;
            const std::vector<Vst2Change> changes = {
                {at, p, first}, {at, other, 0.5f}, {at + 100, p, second}, {at + 101, p, first}};
            std::vector<QueuePoint> points;
            for (const Vst2Change& c : changes) points.push_back({static_cast<uint32_t>(c.parameter), c.at, c.value});
            const StereoBuffer vst3 = renderVst3(product(), 48000.0f, 256, inPlace, start.values, input, points);
            EXPECT_EQ(firstDifference(renderVst2(product(), 48000.0f, 256, start.values, input, changes), vst3), -1);
            const int32_t differs =
                firstDifference(renderVst3(product(), 48000.0f, 256, inPlace, start.values, input), vst3);
            if (differs >= 0) {
                EXPECT_GE(differs, at);
                someChangeShows = true;
            }
        }
        EXPECT_TRUE(someChangeShows);
    }
}

// Changes in a call of 0 frames (and in one with no buffers at all) are
// applied: the next block renders as the VST 2.x edition does with those
// values set before it.
TEST_P(Vst3Render, CallsWithoutFramesApplyTheirChanges) {
    const StereoBuffer input = testSignal(512);
    const Setting setting = settingsFor(product()).back();
    const StereoBuffer vst2 = renderVst2(product(), 44100.0f, 512, setting.values, input);
    for (bool withBuffers : {true, false}) {
        Vst3Plugin fx(vst3Module(product()), 44100.0, 512);
        ASSERT_TRUE(fx.ok()) << fx.failure();
        std::vector<QueuePoint> points;
        for (size_t i = 0; i < setting.values.size(); ++i)
            points.push_back({static_cast<uint32_t>(i), 0, setting.values[i]});
        StereoBuffer output(512);
        if (withBuffers) {
            ASSERT_EQ(
                fx.process(input.left.data(), input.right.data(), output.left.data(), output.right.data(), 0, points),
                V3_OK);
        } else {
            HostParameterChanges changes(points);
            v3_process_data data{};
            data.symbolic_sample_size = V3_SAMPLE_32;
            data.nframes = 64;
            data.input_params = changes.changes();
            ASSERT_EQ(fx.process(data), V3_OK);
        }
        ASSERT_EQ(fx.process(input.left.data(), input.right.data(), output.left.data(), output.right.data(), 512),
                  V3_OK);
        EXPECT_EQ(firstDifference(vst2, output), -1) << (withBuffers ? "0 frames" : "no buffers");
    }
}

// Bypassed, the output is the input delayed by the reported latency, from
// the frame the bypass is switched on (mid-block); switched off again, the
// plug-in renders as if it had never stopped. In blocks of 256 and in blocks
// shorter than any latency (the delay then hears each call's few frames).
TEST_P(Vst3Render, BypassPassesTheInputDelayedByTheLatency) {
    const StereoBuffer input = testSignal();
    const Setting setting = settingsFor(product()).back();
    const int32_t latency = openPlugin(product())->effect()->initialDelay;
    const int32_t on = 333;
    const int32_t off = 1111;
    const uint32_t bypass = parameterWithFlag(product(), V3_PARAM_IS_BYPASS);
    for (const auto& [block, inPlace] : {std::pair{256, false}, std::pair{256, true}, std::pair{5, true}}) {
        SCOPED_TRACE("blocks of " + std::to_string(block) + (inPlace ? ", in place" : ""));
        const StereoBuffer plain = renderVst3(product(), 44100.0f, block, inPlace, setting.values, input);
        const StereoBuffer bypassed = renderVst3(product(), 44100.0f, block, inPlace, setting.values, input,
                                                 {{bypass, on, 1.0}, {bypass, off, 0.0}});
        for (int32_t i = 0; i < kSignalFrames; ++i) {
            const auto n = static_cast<size_t>(i);
            if (i < on || i >= off) {
                ASSERT_EQ(bypassed.left[n], plain.left[n]) << "frame " << i;
                ASSERT_EQ(bypassed.right[n], plain.right[n]) << "frame " << i;
            } else {
                const float left = i >= latency ? input.left[n - static_cast<size_t>(latency)] : 0.0f;
                const float right = i >= latency ? input.right[n - static_cast<size_t>(latency)] : 0.0f;
                ASSERT_EQ(bypassed.left[n], left) << "frame " << i;
                ASSERT_EQ(bypassed.right[n], right) << "frame " << i;
            }
        }
    }
}

// Switched off and on again (processing and activation), a plug-in starts
// afresh: its bypass line holds none of what it heard before, so bypassed
// soon after the restart it passes silence for its latency, then what it
// heard since. The frames before the bypass go by the few-frames path in
// blocks of 1 and 4.
TEST_P(Vst3Render, AfterARestartTheBypassLineHoldsOnlyWhatCameSince) {
    const StereoBuffer input = testSignal(512);
    const int32_t latency = openPlugin(product())->effect()->initialDelay;
    const uint32_t bypass = parameterWithFlag(product(), V3_PARAM_IS_BYPASS);
    const int32_t bypassedFrom = 3;
    for (int32_t block : {1, 4, 64}) {
        SCOPED_TRACE("blocks of " + std::to_string(block));
        Vst3Plugin fx(vst3Module(product()), 44100.0, 256);
        ASSERT_TRUE(fx.ok()) << fx.failure();
        StereoBuffer output(input.frames());
        const auto frames = static_cast<int32_t>(input.frames());
        const auto render = [&](const std::vector<QueuePoint>& at) {
            for (int32_t done = 0; done < frames; done += block) {
                const auto i = static_cast<size_t>(done);
                std::vector<QueuePoint> due;
                for (const QueuePoint& p : at) {
                    if (p.offset >= done && p.offset < done + block) due.push_back({p.id, p.offset - done, p.value});
                }
                ASSERT_EQ(fx.process(&input.left[i], &input.right[i], &output.left[i], &output.right[i],
                                     std::min(block, frames - done), due),
                          V3_OK);
            }
        };
        render({});
        v3_audio_processor** processor = fx.processor();
        v3_component** component = fx.component();
        ASSERT_EQ(v3_cpp_obj(processor)->set_processing(processor, 0), V3_OK);
        ASSERT_EQ(v3_cpp_obj(component)->set_active(component, 0), V3_OK);
        ASSERT_EQ(v3_cpp_obj(component)->set_active(component, 1), V3_OK);
        ASSERT_EQ(v3_cpp_obj(processor)->set_processing(processor, 1), V3_OK);
        render({{bypass, bypassedFrom, 1.0}});
        for (int32_t i = bypassedFrom; i < frames; ++i) {
            const auto n = static_cast<size_t>(i);
            const float left = i >= latency ? input.left[n - static_cast<size_t>(latency)] : 0.0f;
            const float right = i >= latency ? input.right[n - static_cast<size_t>(latency)] : 0.0f;
            ASSERT_EQ(output.left[n], left) << "frame " << i;
            ASSERT_EQ(output.right[n], right) << "frame " << i;
        }
    }
}

// The program change parameter loads a factory program at its offset, as
// the VST 2.x edition's setProgram does between two blocks.
TEST_P(Vst3Render, TheProgramParameterLoadsFactoryPrograms) {
    auto vst2 = openPlugin(product());
    const int32_t programs = vst2->effect()->numPrograms;
    ASSERT_GT(programs, 1);
    const StereoBuffer input = testSignal();
    const std::vector<Setting> settings = settingsFor(product());
    const Setting& start = settings.back();
    const uint32_t programChange = parameterWithFlag(product(), V3_PARAM_PROGRAM_CHANGE);
    for (int32_t p = 0; p < programs; ++p) {
        SCOPED_TRACE("program " + std::to_string(p));
        std::vector<Vst2Change> changes;
        for (size_t i = 0; i < start.values.size(); ++i)
            changes.push_back({512, static_cast<int32_t>(i), settings[static_cast<size_t>(p)].values[i]});
        const double normalized = static_cast<double>(p) / (programs - 1);
        EXPECT_EQ(firstDifference(renderVst2(product(), 44100.0f, 256, start.values, input, changes),
                                  renderVst3(product(), 44100.0f, 256, false, start.values, input,
                                             {{programChange, 512, normalized}})),
                  -1);
    }
}

INSTANTIATE_TEST_SUITE_P(Vst3, Vst3Render, ::testing::ValuesIn(vst3Products()));

}  // namespace
