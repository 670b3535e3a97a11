// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// The input guard against std::isfinite: every kind of float (signed zeros,
// subnormals, the largest finite values, infinities, quiet and signalling
// NaNs with payloads and either sign) at every position of runs of every
// length up to past a vector width, so the vector body and its tail are both
// seen.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "finite_input.h"

namespace {

float fromBits(uint32_t bits) {
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

const float kValues[] = {
    0.0f,
    -0.0f,
    1.0f,
    -0.5f,
    FLT_MIN,
    FLT_TRUE_MIN,
    -FLT_TRUE_MIN,
    FLT_MAX,
    -FLT_MAX,
    std::numeric_limits<float>::infinity(),
    -std::numeric_limits<float>::infinity(),
    std::numeric_limits<float>::quiet_NaN(),
    -std::numeric_limits<float>::quiet_NaN(),
    std::numeric_limits<float>::signaling_NaN(),
    fromBits(0x7f800001u),  // the smallest NaN payload
    fromBits(0xffffffffu),  // every bit set
    fromBits(0x7f7fffffu),  // FLT_MAX by its bits
};

}  // namespace

TEST(FiniteInput, FindsAndZeroesExactlyTheNonFiniteSamples) {
    for (int32_t length = 1; length <= 37; ++length) {
        for (int32_t at = 0; at < length; ++at) {
            for (float value : kValues) {
                std::vector<float> run(static_cast<size_t>(length), 0.25f);
                run[static_cast<size_t>(at)] = value;
                const bool finite = std::isfinite(value);
                ASSERT_EQ(allFinite(run.data(), length), finite)
                    << "length " << length << " at " << at << ": " << value;

                std::vector<float> copy(run.size(), 7.0f);
                copyFinite(run.data(), copy.data(), length);
                const float expected = finite ? value : 0.0f;
                ASSERT_EQ(std::memcmp(&copy[static_cast<size_t>(at)], &expected, sizeof expected), 0)
                    << "length " << length << " at " << at << ": " << value;
                for (int32_t i = 0; i < length; ++i) {
                    if (i == at) continue;
                    ASSERT_EQ(copy[static_cast<size_t>(i)], 0.25f);
                }
            }
        }
    }
}

TEST(FiniteInput, AnEmptyRunIsFinite) { EXPECT_TRUE(allFinite(nullptr, 0)); }
