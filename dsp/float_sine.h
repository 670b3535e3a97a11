// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// sin(x) for a float x, evaluated in double and rounded to float once, so a
// loop over a run of angles vectorises: no table, no branch, the sign of the
// half period picked with bit masks. For |x| <= 64 the double result is
// within a few 1e-16 (relative) of the true sine, so the float matches
// std::sin(double(x)) rounded to float except in rare near-ties, where it is
// one ulp away. Beyond |x| = 800 the reduction loses accuracy; NaN and
// infinity give NaN.
#pragma once

#include <cfloat>
#include <cstdint>
#include <cstring>

#include "cpu_dispatch.h"
#include "float_bits.h"

#if defined(FLT_EVAL_METHOD) && FLT_EVAL_METHOD != 0
#include <cmath>
#endif

namespace float_sine {

// pi = kPiHigh + kPiLow (Cody-Waite): kPiHigh has 45 significant bits, so
// k kPiHigh is exact for |k| < 256, and x - k kPiHigh is exact as well.
constexpr double kPiHigh = 0x1.921fb54442d00p+1;
constexpr double kPiLow = 0x1.8469898cc5170p-47;
constexpr double kOneOverPi = 0x1.45f306dc9c883p-2;
// Adding 1.5 * 2^52 rounds to an integer that sits in the low mantissa bits.
constexpr double kRoundingShift = 0x1.8p52;
constexpr uint64_t kSignBit = uint64_t{1} << 63;

// sin r = r + r^3 P(r^2) on |r| <= pi/2, fitted for least maximum relative
// error (below 3e-19). One polynomial over the half period costs less than
// a sine and a cosine over quarter periods, which a branch-free loop would
// both have to evaluate.
constexpr double kP0 = -0x1.5555555555555p-3;
constexpr double kP1 = 0x1.11111111110c1p-7;
constexpr double kP2 = -0x1.a01a01a0148bbp-13;
constexpr double kP3 = 0x1.71de3a5287c12p-19;
constexpr double kP4 = -0x1.ae6454cb54cccp-26;
constexpr double kP5 = 0x1.6123cb28741dap-33;
constexpr double kP6 = -0x1.ae431d76c3814p-41;
constexpr double kP7 = 0x1.88299fb2db5f9p-49;

}  // namespace float_sine

inline float sineOf(float x) {
#if defined(FLT_EVAL_METHOD) && FLT_EVAL_METHOD != 0
    // Excess precision (x87) would keep the shifted sum unrounded and break
    // the reduction; the library sine is exact enough there.
    return static_cast<float>(std::sin(static_cast<double>(x)));
#else
    using namespace float_sine;
    const double xd = x;
    // k = nearest integer to x / pi; sin x = (-1)^k sin(x - k pi).
    const double shifted = xd * kOneOverPi + kRoundingShift;
    const double k = shifted - kRoundingShift;
    const double r = (xd - k * kPiHigh) - k * kPiLow;
    const double z = r * r;
    // P in pairs (Estrin): a shorter chain than Horner's, so the loop is
    // not held up by latency.
    const double z2 = z * z;
    const double z4 = z2 * z2;
    const double p01 = kP0 + z * kP1;
    const double p23 = kP2 + z * kP3;
    const double p45 = kP4 + z * kP5;
    const double p67 = kP6 + z * kP7;
    const double p = (p01 + z2 * p23) + z4 * (p45 + z2 * p67);
    const double sine = r + (r * z) * p;
    // The sine has the sign of r; setting it again only changes r = -0,
    // where r + (r z) P gives +0. Odd k flips the sign.
    const uint64_t sineBits = doubleBits(sine) | (doubleBits(r) & kSignBit);
    return static_cast<float>(doubleFromBits(sineBits ^ (doubleBits(shifted) << 63)));
#endif
}

// values[i] = scale * sin(values[i]) over a run, in one vectorised loop.
// Blocks of a fixed 16 vectorise at -O2 too (GCC's cheap model there wants
// no scalar remainder); the rest goes one by one.
// Built plain, for AVX2 and for AVX-512 (VECTOR_CLONES), with the same floats.
VECTOR_CLONES inline void scaledSines(float* values, int count, float scale) {
    constexpr int kBlock = 16;
    int i = 0;
    for (; i + kBlock <= count; i += kBlock) {
        float* block = values + i;
        for (int j = 0; j < kBlock; ++j) block[j] = scale * sineOf(block[j]);
    }
    for (; i < count; ++i) values[i] = scale * sineOf(values[i]);
}
