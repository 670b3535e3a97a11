// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// A host may pass input buffers as output buffers in any arrangement: in
// place, swapped, or one input given for both channels with the outputs
// over it. Each must give what separate buffers give, with processReplacing
// and with the accumulating process.
#include <gtest/gtest.h>

#include "battery_support.h"
#include "plugin_under_test.h"

namespace {

enum class Arrangement { Separate, InPlace, Swapped, OneInputTwice };

struct Case {
    const char* name;
    Arrangement arrangement;
};

const Case kCases[] = {{"separate", Arrangement::Separate},
                       {"in place", Arrangement::InPlace},
                       {"swapped", Arrangement::Swapped},
                       {"one input twice", Arrangement::OneInputTwice}};

constexpr int32_t kBlock = 700;  // not a multiple of any internal run length
constexpr int kBlocks = 4;

class BufferArrangements : public ::testing::TestWithParam<PluginFacts> {
protected:
    std::unique_ptr<PluginInstance> prepared() const {
        auto fx = startPlugin(GetParam().product, 44100.0f, 512);
        std::mt19937 random(5);
        setAllParametersValid(*fx, random);
        return fx;
    }
};

}  // namespace

TEST_P(BufferArrangements, EveryArrangementGivesWhatSeparateBuffersGive) {
    const StereoBuffer input = noiseBlock(kBlock * kBlocks, 21);
    const StereoBuffer leftTwice(input.left, input.left);
    for (bool accumulating : {false, true}) {
        for (const Case& c : kCases) {
            SCOPED_TRACE(std::string(c.name) + (accumulating ? ", process" : ", processReplacing"));
            const StereoBuffer& source = c.arrangement == Arrangement::OneInputTwice ? leftTwice : input;
            auto reference = prepared();
            auto fx = prepared();
            ASSERT_TRUE(reference && fx);
            StereoBuffer expected(input.frames());
            StereoBuffer got(input.frames());
            for (int b = 0; b < kBlocks; ++b) {
                const size_t at = static_cast<size_t>(b) * kBlock;
                // Two host buffers holding the block's inputs; what each output
                // buffer holds before the call is what process adds onto.
                std::vector<float> x(input.left.begin() + at, input.left.begin() + at + kBlock);
                std::vector<float> y(input.right.begin() + at, input.right.begin() + at + kBlock);
                std::vector<float> c1(kBlock, 0.25f), c2(kBlock, -0.5f);
                float* in[2] = {x.data(), y.data()};
                float* out[2] = {c1.data(), c2.data()};
                switch (c.arrangement) {
                    case Arrangement::Separate: break;
                    case Arrangement::InPlace: out[0] = x.data(), out[1] = y.data(); break;
                    case Arrangement::Swapped: out[0] = y.data(), out[1] = x.data(); break;
                    case Arrangement::OneInputTwice: in[1] = x.data(), out[0] = x.data(), out[1] = y.data(); break;
                }
                const std::vector<float> before0(out[0], out[0] + kBlock), before1(out[1], out[1] + kBlock);

                StereoBuffer separate(kBlock);
                reference->processReplacing(source.left.data() + at, source.right.data() + at, separate.left.data(),
                                            separate.right.data(), kBlock);
                AEffect* e = fx->effect();
                if (accumulating)
                    e->process(e, in, out, kBlock);
                else
                    e->processReplacing(e, in, out, kBlock);
                for (int32_t i = 0; i < kBlock; ++i) {
                    expected.left[at + i] = accumulating ? before0[i] + separate.left[i] : separate.left[i];
                    expected.right[at + i] = accumulating ? before1[i] + separate.right[i] : separate.right[i];
                    got.left[at + i] = out[0][i];
                    got.right[at + i] = out[1][i];
                }
            }
            std::string problem;
            EXPECT_TRUE(sameSamples(got, expected, problem)) << problem;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(AllPlugins, BufferArrangements, ::testing::ValuesIn(batteryPlugins()),
                         [](const auto& info) { return productName(info.param); });
