// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// sineOf against the library sine: the double sine rounded to float (the
// correctly rounded value but for the library's own last-bit error) and the
// float sine. Inputs go through sineOf in runs, as the engines call it, so
// the vectorised loop is the one checked: a plain loop here, and
// scaledSines (whichever build the loader picked on this machine); and two
// at a time through sinesOfPair.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "float_sine.h"

namespace {

constexpr double kPi = 3.141592653589793;

// Position of a float on the number line in ulps; +0 and -0 share 0.
int64_t ulpIndex(float v) {
    int32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    return bits < 0 ? -static_cast<int64_t>(bits & 0x7fffffff) : bits;
}

float floatAt(uint32_t bits) {
    float v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

uint32_t bitsOf(float v) {
    uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    return bits;
}

void sineRun(const float* in, float* out, size_t n) {
    for (size_t i = 0; i < n; ++i) out[i] = sineOf(in[i]);
}

// Neighbours paired off, the odd one out paired with 1.0.
void sinePairs(const float* in, float* out, size_t n) {
    size_t i = 0;
    for (; i + 2 <= n; i += 2) sinesOfPair(in[i], in[i + 1], out[i], out[i + 1]);
    if (i < n) {
        float other;
        sinesOfPair(in[i], 1.0f, out[i], other);
    }
}

struct Tally {
    uint64_t count = 0;
    uint64_t offDouble = 0;  // differs from float(sin(double x))
    int64_t worstDouble = 0;
    int64_t worstFloat = 0;  // against std::sin(float)
    float worstAt = 0.0f;
};

// Runs sineOf over `xs` and its negation, both ways, and compares each
// value with both references.
void compare(const std::vector<float>& xs, Tally& t) {
    std::vector<float> in(xs.size());
    std::vector<float> out(xs.size());
    for (int form = 0; form < 6; ++form) {
        const float sign = form % 2 == 0 ? 1.0f : -1.0f;
        for (size_t i = 0; i < xs.size(); ++i) in[i] = sign * xs[i];
        if (form < 2) {
            sineRun(in.data(), out.data(), in.size());
        } else if (form >= 4) {
            sinePairs(in.data(), out.data(), in.size());
        } else {
            out = in;
            scaledSines(out.data(), static_cast<int>(out.size()), 1.0f);
        }
        for (size_t i = 0; i < in.size(); ++i) {
            const float x = in[i];
            const float fromDouble = static_cast<float>(std::sin(static_cast<double>(x)));
            const int64_t d = std::abs(ulpIndex(out[i]) - ulpIndex(fromDouble));
            const int64_t f = std::abs(ulpIndex(out[i]) - ulpIndex(std::sin(x)));
            ++t.count;
            if (d != 0) ++t.offDouble;
            if (d > t.worstDouble) {
                t.worstDouble = d;
                t.worstAt = x;
            }
            if (f > t.worstFloat) t.worstFloat = f;
        }
    }
}

// Every `step`-th float from `from` up to (not including) `to`, both >= 0.
void sweep(float from, float to, uint32_t step, Tally& t) {
    constexpr size_t kChunk = 1 << 16;
    std::vector<float> xs;
    xs.reserve(kChunk);
    for (uint32_t b = bitsOf(from); b < bitsOf(to); b += step) {
        xs.push_back(floatAt(b));
        if (xs.size() == kChunk) {
            compare(xs, t);
            xs.clear();
        }
    }
    compare(xs, t);
}

void expectWithinOneUlpAndAlmostAlwaysEqual(const Tally& t) {
    ASSERT_GT(t.count, 0u);
    EXPECT_LE(t.worstDouble, 1) << "at " << t.worstAt;
    EXPECT_LE(t.worstFloat, 1);
    EXPECT_LE(static_cast<double>(t.offDouble), 1e-6 * static_cast<double>(t.count))
        << t.offDouble << " of " << t.count;
}

}  // namespace

TEST(FloatSine, MatchesTheLibrarySineOverTwoPeriods) {
    Tally t;
    sweep(1.0f / 1024.0f, static_cast<float>(4.0 * kPi), 3, t);  // every third float
    expectWithinOneUlpAndAlmostAlwaysEqual(t);
    EXPECT_GT(t.count, 70000000u);
}

TEST(FloatSine, MatchesTheLibrarySineForTinyAndLargeAngles) {
    Tally t;
    sweep(floatAt(1), 1.0f / 1024.0f, 4099, t);  // subnormals up to 2^-10
    sweep(static_cast<float>(4.0 * kPi), 64.0f, 61, t);
    std::vector<float> edges = {
        0.0f, floatAt(1), 1e-30f, 1e-8f, 64.0f, std::nextafter(64.0f, 0.0f), std::numeric_limits<float>::min()};
    compare(edges, t);
    expectWithinOneUlpAndAlmostAlwaysEqual(t);
    EXPECT_EQ(sineOf(1e-30f), 1e-30f);
    EXPECT_TRUE(std::signbit(sineOf(-0.0f)));
    EXPECT_FALSE(std::signbit(sineOf(0.0f)));
}

// Where x lies next to a multiple of pi/2 the reduced angle is tiny (sine
// near zero) or the quadrant choice flips: 400 floats around each of them.
TEST(FloatSine, MatchesTheLibrarySineNextToMultiplesOfHalfPi) {
    Tally t;
    std::vector<float> xs;
    for (int k = 1; k <= 40; ++k) {
        const float centre = static_cast<float>(k * kPi / 2.0);
        for (int j = -200; j < 200; ++j) xs.push_back(floatAt(static_cast<uint32_t>(bitsOf(centre) + j)));
    }
    compare(xs, t);
    expectWithinOneUlpAndAlmostAlwaysEqual(t);
    // Some of them hit a tiny sine, where a reduction that lost bits would fail.
    float smallest = 1.0f;
    for (float x : xs) smallest = std::min(smallest, std::fabs(sineOf(x)));
    EXPECT_LT(smallest, 1e-7f);
}

TEST(FloatSine, ScaledRunsMultiplyEachSineInFloat) {
    struct Case {
        float scale;
        int count;
    };
    const Case cases[] = {{0.35f, 1}, {1.0f, 3}, {0.8f, 17}, {0.0f, 40}, {-0.5f, 333}};
    for (const Case& c : cases) {
        std::vector<float> values(static_cast<size_t>(c.count));
        for (int i = 0; i < c.count; ++i) values[static_cast<size_t>(i)] = 0.37f * static_cast<float>(i) - 3.0f;
        const std::vector<float> angles = values;
        scaledSines(values.data(), c.count, c.scale);
        for (int i = 0; i < c.count; ++i) {
            const float x = angles[static_cast<size_t>(i)];
            const float expected = c.scale * static_cast<float>(std::sin(static_cast<double>(x)));
            EXPECT_LE(std::abs(ulpIndex(values[static_cast<size_t>(i)]) - ulpIndex(expected)), 1)
                << c.scale << " x " << x;
        }
    }
}

TEST(FloatSine, NonFiniteAnglesGiveNaN) {
    const float inf = std::numeric_limits<float>::infinity();
    for (float x : {inf, -inf, std::numeric_limits<float>::quiet_NaN()}) EXPECT_TRUE(std::isnan(sineOf(x))) << x;
}

// A pair's lanes are two sineOf calls, bit for bit, whatever the other lane
// holds (signed zeros, subnormals, NaN, infinity, large angles included).
TEST(FloatSine, PairsGiveEachLaneSineOfBitForBit) {
    const float inf = std::numeric_limits<float>::infinity();
    const float values[] = {
        0.0f,       -0.0f,  floatAt(1), 1e-30f, 0.5f, -1.5707964f, 3.1415927f,
        6.2831855f, -40.0f, 64.0f,      800.0f, inf,  -inf,        std::numeric_limits<float>::quiet_NaN()};
    for (float a : values) {
        for (float b : values) {
            float sineA = 2.0f;
            float sineB = 2.0f;
            sinesOfPair(a, b, sineA, sineB);
            EXPECT_EQ(bitsOf(sineA), bitsOf(sineOf(a))) << a << " beside " << b;
            EXPECT_EQ(bitsOf(sineB), bitsOf(sineOf(b))) << b << " beside " << a;
        }
    }
}
