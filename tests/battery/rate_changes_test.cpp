// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// Sample-rate and block-size changes from a host thread while the audio
// thread processes, as the interface allows: no race, no freed memory (run
// it under ThreadSanitizer and AddressSanitizer), finite outputs, and
// afterwards the instance renders exactly what a fresh one renders at the
// final rate.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "battery_support.h"
#include "plugin_under_test.h"

namespace {

class RateChanges : public ::testing::TestWithParam<PluginFacts> {
protected:
    const std::string& product() const { return GetParam().product; }
};

constexpr float kRates[] = {44100.0f, 48000.0f, 96000.0f, 22050.0f, 192000.0f, 8000.0f};
constexpr int32_t kAnnouncedBlocks[] = {256, 64, 4096, 1024, 1};
constexpr float kFinalRate = 48000.0f;

// Suspend and resume (clearing all history), then the same render.
StereoBuffer renderFromSilence(PluginInstance& fx, const StereoBuffer& input) {
    fx.suspend();
    fx.resume();
    return renderWith(fx, input, 256, false);
}

}  // namespace

TEST_P(RateChanges, HostThreadSwitchesRateAndBlockSizeWhileAudioRuns) {
    auto fx = startPlugin(product(), 44100.0f, 256);
    ASSERT_TRUE(fx);
    std::mt19937 random(7);
    setAllParametersValid(*fx, random);
    AEffect* e = fx->effect();

    std::atomic<bool> audioDone{false};
    std::atomic<int> hostRounds{0};
    std::thread host([&] {
        char text[256];
        for (int round = 0; !audioDone.load(); ++round, ++hostRounds) {
            const float rate = kRates[round % 6];
            switch (round % 4) {
                case 0: e->dispatcher(e, effSetSampleRate, 0, 0, nullptr, rate); break;
                case 1: e->dispatcher(e, effSetBlockSize, 0, kAnnouncedBlocks[round % 5], nullptr, 0.0f); break;
                case 2:
                    e->dispatcher(e, effSetBlockSizeAndSampleRate, 0, kAnnouncedBlocks[(round + 2) % 5], nullptr, rate);
                    break;
                default:
                    e->dispatcher(e, effMainsChanged, 0, 0, nullptr, 0.0f);
                    e->dispatcher(e, effMainsChanged, 0, 1, nullptr, 0.0f);
                    break;
            }
            for (int32_t i = 0; i < e->numParams; ++i) e->dispatcher(e, effGetParamDisplay, i, 0, text, 0.0f);
        }
        e->dispatcher(e, effSetSampleRate, 0, 0, nullptr, kFinalRate);  // the last change wins
    });

    const StereoBuffer block = noiseBlock(256, 3);
    StereoBuffer out(256);
    float* inputs[2] = {const_cast<float*>(block.left.data()), const_cast<float*>(block.right.data())};
    float* outputs[2] = {out.left.data(), out.right.data()};
    size_t insane = 0;
    std::string problem;
    // Until both threads have done their share, whichever is slower.
    for (int i = 0; i < 1500 * batteryScale() || hostRounds.load() < 120 * batteryScale(); ++i) {
        if (i % 3 == 2)
            e->process(e, inputs, outputs, 256);
        else
            e->processReplacing(e, inputs, outputs, 256);
        if (!outputsSane(out, 0.0, problem)) ++insane;
    }
    audioDone.store(true);
    host.join();
    EXPECT_EQ(insane, 0u) << problem;

    auto fresh = startPlugin(product(), kFinalRate, 256);
    ASSERT_TRUE(fresh);
    for (int32_t i = 0; i < e->numParams; ++i) fresh->setParameter(i, fx->getParameter(i));
    for (int32_t i = 0; i < e->numParams; ++i) EXPECT_EQ(fx->paramDisplay(i), fresh->paramDisplay(i)) << i;
    const StereoBuffer input = noiseBlock(4000, 11);
    EXPECT_TRUE(sameSamples(renderFromSilence(*fx, input), renderFromSilence(*fresh, input), problem)) << problem;
}

// A host's rate beyond the range the engines are built for runs at the
// range's end: the same value texts and the same samples as an instance
// told that end.
TEST_P(RateChanges, RatesBeyondTheRangeRunAsItsEnds) {
    struct Case {
        float asked, end;
    };
    for (const Case& c : {Case{2.0e6f, 1536000.0f}, Case{1.0e9f, 1536000.0f}, Case{500.0f, 1000.0f}}) {
        SCOPED_TRACE(std::to_string(c.asked) + " Hz");
        auto beyond = startPlugin(product(), c.asked, 256);
        auto atEnd = startPlugin(product(), c.end, 256);
        ASSERT_TRUE(beyond && atEnd);
        std::mt19937 random(5);
        setAllParametersValid(*beyond, random);
        for (int32_t i = 0; i < beyond->effect()->numParams; ++i) atEnd->setParameter(i, beyond->getParameter(i));
        for (int32_t i = 0; i < beyond->effect()->numParams; ++i) {
            for (float value : {0.0f, 0.3f, 0.5f, 1.0f, beyond->getParameter(i)}) {
                beyond->setParameter(i, value);
                atEnd->setParameter(i, value);
                EXPECT_EQ(beyond->paramDisplay(i), atEnd->paramDisplay(i)) << "parameter " << i << " at " << value;
            }
        }
        const StereoBuffer input = noiseBlock(3000, 8);
        std::string problem;
        EXPECT_TRUE(sameSamples(renderFromSilence(*beyond, input), renderFromSilence(*atEnd, input), problem))
            << problem;
    }
}

INSTANTIATE_TEST_SUITE_P(AllPlugins, RateChanges, ::testing::ValuesIn(batteryPlugins()),
                         [](const auto& info) { return productName(info.param); });
