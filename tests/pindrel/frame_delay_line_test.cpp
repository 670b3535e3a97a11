// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "frame_delay_line.h"
#include "signals.h"

namespace {

// Runs both channels through the line; returns {left, right}.
StereoBuffer run(FrameDelayLine& line, const StereoBuffer& in) {
    StereoBuffer out(in.frames());
    // The line keeps its contents after this loop, so a test can call run once to fill it and go
    // on with the same line.
    for (size_t i = 0; i < in.frames(); ++i) line.processFrame(in.left[i], in.right[i], out.left[i], out.right[i]);
    return out;
}

// Compares with exact float equality, since a whole-frame delay only moves samples and has no
// rounding to allow for. A failed ASSERT leaves this helper at the first wrong frame, but the
// calling test carries on with its next case.
void expectExactlyDelayed(const StereoBuffer& out, const StereoBuffer& in, size_t d) {
    const std::vector<float> left = delayed(in.left, d);
    const std::vector<float> right = delayed(in.right, d);
    for (size_t i = 0; i < in.frames(); ++i) {
        ASSERT_EQ(out.left[i], left[i]) << "left frame " << i << " delay " << d;
        ASSERT_EQ(out.right[i], right[i]) << "right frame " << i << " delay " << d;
    }
}

// Each sample differs from its neighbour by one, so an output value tells which input frame it
// came from.
std::vector<float> ramp(size_t frames, float first) {
    std::vector<float> x(frames);
    for (size_t i = 0; i < frames; ++i) x[i] = first + static_cast<float>(i);
    return x;
}

}  // namespace

TEST(FrameDelayLine, DelaysBothChannelsByExactlyTheWholeFrames) {
    const int32_t delays[] = {0, 1, 2, 63, 64, 126, 127};
    // The channels get different seeds so that swapped or mixed channels fail the comparison.
    const StereoBuffer in(noise(700, 1), noise(700, 2));
    for (int32_t d : delays) {
        FrameDelayLine line;
        line.setDelay(d);
        EXPECT_EQ(line.delay(), d);
        expectExactlyDelayed(run(line, in), in, static_cast<size_t>(d));
    }
}

TEST(FrameDelayLine, DelaysOutsideTheLineAreLimitedToIt) {
    struct Case {
        int32_t requested, used;
    };
    // The extremes of int32_t check that the limit holds for any request, where arithmetic on an
    // unlimited delay could overflow.
    const Case cases[] = {{-1, 0}, {-200, 0}, {INT_MIN, 0}, {128, 127}, {1000, 127}, {INT_MAX, 127}};
    const StereoBuffer in(noise(400, 3), noise(400, 4));
    for (const Case& c : cases) {
        FrameDelayLine line;
        line.setDelay(c.requested);
        EXPECT_EQ(line.delay(), c.used) << c.requested;
        expectExactlyDelayed(run(line, in), in, static_cast<size_t>(c.used));  // ASan checks every index
    }
}

TEST(FrameDelayLine, ANewDelayReadsTheFramesAlreadyInTheLine) {
    struct Case {
        int32_t before, after;
    };
    // The delay grows and shrinks, including between both ends of the range. At 127 the frame read
    // is 300 - 127 = 173, which was written before the change.
    const Case cases[] = {{0, 10}, {0, 127}, {127, 0}, {50, 3}, {5, 100}};
    for (const Case& c : cases) {
        FrameDelayLine line;
        line.setDelay(c.before);
        run(line, StereoBuffer(ramp(300, 1.0f), ramp(300, -1000.0f)));  // frame n holds n + 1 / n - 1000
        line.setDelay(c.after);
        float left = 0.0f, right = 0.0f;
        // This frame continues both ramps, so the expected values hold for a delay of 0 too. With
        // a delay of 10 the output is frame 290: 291 on the left and -710 on the right.
        line.processFrame(301.0f, -700.0f, left, right);  // frame 300
        EXPECT_EQ(left, static_cast<float>(301 - c.after)) << c.before << " -> " << c.after;
        EXPECT_EQ(right, static_cast<float>(300 - c.after - 1000)) << c.before << " -> " << c.after;
    }
}

TEST(FrameDelayLine, ResetGivesExactZerosForTheDelayThenTheSignal) {
    const int32_t delays[] = {0, 1, 63, 127};
    for (int32_t d : delays) {
        FrameDelayLine line;
        line.setDelay(d);
        // The constant is non-zero, so any frame that survives the reset shows up among the first
        // d outputs.
        run(line, StereoBuffer(201, 0.75f));  // the write point is now mid-line
        line.reset();
        EXPECT_EQ(line.delay(), d);
        const StereoBuffer in(noise(300, 5), noise(300, 6));
        expectExactlyDelayed(run(line, in), in, static_cast<size_t>(d));
    }
}

// processRun copies runs of frames; every delay and block length must
// still give each input exactly `delay` frames later, also when the host
// processes in place and the runs wrap around the line mid-block.
TEST(FrameDelayLine, BlocksProcessedInPlaceAreExactlyDelayed) {
    const int32_t delays[] = {0, 1, 63, 64, 65, 127};
    // Blocks of 128 and more exceed the longest delay, so part of their output comes from input of
    // the same block.
    const int32_t blocks[] = {1, 7, 8, 9, 128, 129, 512};
    const StereoBuffer in(noise(1500, 3), noise(1500, 4));
    for (int32_t d : delays) {
        for (int32_t block : blocks) {
            FrameDelayLine line;
            line.setDelay(d);
            StereoBuffer out = in;  // processed in place
            for (size_t start = 0; start < in.frames(); start += static_cast<size_t>(block)) {
                // The last block may be shorter: 1500 frames in blocks of 512 give 512, 512 and
                // 476.
                const int32_t n =
                    static_cast<int32_t>(std::min<size_t>(static_cast<size_t>(block), in.frames() - start));
                line.processRun(out.left.data() + start, out.right.data() + start, out.left.data() + start,
                                out.right.data() + start, n);
            }
            SCOPED_TRACE("block " + std::to_string(block));
            expectExactlyDelayed(out, in, static_cast<size_t>(d));
        }
    }
}
