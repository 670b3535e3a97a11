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

// The double lanes the sine works in: one, or two side by side.
typedef double Pair __attribute__((vector_size(16)));
typedef uint64_t PairBits __attribute__((vector_size(16)));

inline uint64_t bitsOf(double value) { return doubleBits(value); }
inline double fromBits(uint64_t bits) { return doubleFromBits(bits); }
// A cast between vectors of one size keeps the bits.
inline PairBits bitsOf(Pair values) { return (PairBits)values; }
inline Pair fromBits(PairBits bits) { return (Pair)bits; }

// The constants above, each in every lane.
template <class Lanes, class Bits>
struct Constants {
    Lanes oneOverPi, roundingShift, piHigh, piLow;
    Lanes p0, p1, p2, p3, p4, p5, p6, p7;
    Bits signBit;
};
constexpr Constants<double, uint64_t> kOneLane = {
    kOneOverPi, kRoundingShift, kPiHigh, kPiLow, kP0, kP1, kP2, kP3, kP4, kP5, kP6, kP7, kSignBit};
constexpr Pair inBothLanes(double c) { return Pair{c, c}; }
constexpr Constants<Pair, PairBits> kTwoLanes = {inBothLanes(kOneOverPi),
                                                 inBothLanes(kRoundingShift),
                                                 inBothLanes(kPiHigh),
                                                 inBothLanes(kPiLow),
                                                 inBothLanes(kP0),
                                                 inBothLanes(kP1),
                                                 inBothLanes(kP2),
                                                 inBothLanes(kP3),
                                                 inBothLanes(kP4),
                                                 inBothLanes(kP5),
                                                 inBothLanes(kP6),
                                                 inBothLanes(kP7),
                                                 PairBits{kSignBit, kSignBit}};

// sin of each lane of xd (each a float's value), before the rounding to
// float: the same operations, in the same order, for one lane or two.
template <class Lanes, class Bits>
inline Lanes sineInLanes(Lanes xd, const Constants<Lanes, Bits>& c) {
    // k = nearest integer to x / pi; sin x = (-1)^k sin(x - k pi).
    const Lanes shifted = xd * c.oneOverPi + c.roundingShift;
    const Lanes k = shifted - c.roundingShift;
    const Lanes r = (xd - k * c.piHigh) - k * c.piLow;
    const Lanes z = r * r;
    // P in pairs (Estrin): a shorter chain than Horner's, so the loop is
    // not held up by latency.
    const Lanes z2 = z * z;
    const Lanes z4 = z2 * z2;
    const Lanes p01 = c.p0 + z * c.p1;
    const Lanes p23 = c.p2 + z * c.p3;
    const Lanes p45 = c.p4 + z * c.p5;
    const Lanes p67 = c.p6 + z * c.p7;
    const Lanes p = (p01 + z2 * p23) + z4 * (p45 + z2 * p67);
    const Lanes sine = r + (r * z) * p;
    // The sine has the sign of r; setting it again only changes r = -0,
    // where r + (r z) P gives +0. Odd k flips the sign.
    const Bits sineBits = bitsOf(sine) | (bitsOf(r) & c.signBit);
    return fromBits(sineBits ^ (bitsOf(shifted) << 63));
}

}  // namespace float_sine

inline float sineOf(float x) {
#if defined(FLT_EVAL_METHOD) && FLT_EVAL_METHOD != 0
    // Excess precision (x87) would keep the shifted sum unrounded and break
    // the reduction; the library sine is exact enough there.
    return static_cast<float>(std::sin(static_cast<double>(x)));
#else
    return static_cast<float>(float_sine::sineInLanes(static_cast<double>(x), float_sine::kOneLane));
#endif
}

// sineOf(a) and sineOf(b), the same values, worked out side by side in the
// two lanes of one register: two independent sines for about the cost of one.
inline void sinesOfPair(float a, float b, float& sineA, float& sineB) {
#if defined(FLT_EVAL_METHOD) && FLT_EVAL_METHOD != 0
    sineA = sineOf(a);
    sineB = sineOf(b);
#else
    const float_sine::Pair sines = float_sine::sineInLanes(float_sine::Pair{a, b}, float_sine::kTwoLanes);
    sineA = static_cast<float>(sines[0]);
    sineB = static_cast<float>(sines[1]);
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
