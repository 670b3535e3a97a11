// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// One signal check per plug-in (in its rows), each against its description's
// formula for a setting where the output is a fixed gain or mix of the
// (delayed) input, computed in double precision.
#include <gtest/gtest.h>

#include <cmath>

#include "plugin_under_test.h"
#include "product_param.h"
#include "signals.h"

namespace {

using Signal = ProductTest;

TEST_P(Signal, MatchesTheFormula) {
    const SignalCheck& check = deliverable().signal;
    ASSERT_TRUE(check.setUp && check.reference) << GetParam() << " has no signal check in its rows";
    auto plugin = startPlugin(GetParam(), 44100.0f, 256);
    ASSERT_TRUE(plugin);
    check.setUp(*plugin);

    const size_t frames = 1500;
    const StereoBuffer input(noise(frames, 17, 0.5f), noise(frames, 29, 0.5f));
    const ExpectedOutput expected = check.reference(input.left, input.right);
    // Blocks of an odd size, so block edges fall everywhere.
    const StereoBuffer output = plugin->render(input, 97);
    ASSERT_EQ(output.frames(), frames);
    size_t mismatches = 0;
    for (size_t i = 0; i < frames; ++i) {
        const bool leftOk = std::fabs(output.left[i] - expected.left[i]) <= check.tolerance;
        const bool rightOk = std::fabs(output.right[i] - expected.right[i]) <= check.tolerance;
        if ((!leftOk || !rightOk) && mismatches++ < 5)
            ADD_FAILURE() << "frame " << i << ": got " << output.left[i] << ", " << output.right[i] << " expected "
                          << expected.left[i] << ", " << expected.right[i];
    }
    EXPECT_EQ(mismatches, 0u);
}

INSTANTIATE_BUILT_PRODUCTS(Signal);

}  // namespace
