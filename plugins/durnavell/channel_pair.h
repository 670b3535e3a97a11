// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// One frame's left and right values, worked on as a pair: the stereo body
// runs the same float operations on both channels, the left with the left
// factor and the right with the right one.
//
// ChannelPair holds two plain floats: loops over many frames vectorise it
// across frames. PackedPair holds both in one SSE2 register, so that a few
// frames, where nothing vectorises across frames, cost one packed
// operation per step rather than two. Each lane does the IEEE operation the
// plain floats would, so both give the same samples.
#pragma once

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

struct ChannelPair {
    float left = 0.0f;
    float right = 0.0f;

    ChannelPair() = default;
    ChannelPair(float leftSide, float rightSide) : left(leftSide), right(rightSide) {}
    // The same value on both sides.
    explicit ChannelPair(float both) : left(both), right(both) {}

    float leftValue() const { return left; }
    ChannelPair plain() const { return *this; }

    static ChannelPair load(const float* fromLeft, const float* fromRight) { return {*fromLeft, *fromRight}; }
    void store(float* toLeft, float* toRight) const {
        *toLeft = left;
        *toRight = right;
    }
    // The pair with one side read from memory.
    ChannelPair withLeft(const float* from) const { return {*from, right}; }
    ChannelPair withRight(const float* from) const { return {left, *from}; }
    // The sides exchanged.
    ChannelPair swapped() const { return {right, left}; }
    // left + right on both sides.
    ChannelPair sum() const { return ChannelPair(left + right); }

    friend ChannelPair operator+(ChannelPair a, ChannelPair b) { return {a.left + b.left, a.right + b.right}; }
    friend ChannelPair operator-(ChannelPair a, ChannelPair b) { return {a.left - b.left, a.right - b.right}; }
    friend ChannelPair operator*(ChannelPair a, ChannelPair b) { return {a.left * b.left, a.right * b.right}; }
    // A factor both sides share.
    friend ChannelPair operator*(float a, ChannelPair b) { return {a * b.left, a * b.right}; }
};

#if defined(__SSE2__)
// The pair in lanes 0 (left) and 1 (right) of a register. Lanes 2 and 3
// start as zeros or copies of the others and are never stored.
struct PackedPair {
    __m128 lanes;

    explicit PackedPair(__m128 values) : lanes(values) {}
    PackedPair(float leftSide, float rightSide) : lanes(_mm_setr_ps(leftSide, rightSide, 0.0f, 0.0f)) {}
    // The same value on both sides.
    explicit PackedPair(float both) : lanes(_mm_set1_ps(both)) {}

    float leftValue() const { return _mm_cvtss_f32(lanes); }
    ChannelPair plain() const {
        alignas(16) float values[4];
        _mm_store_ps(values, lanes);
        return {values[0], values[1]};
    }

    static PackedPair load(const float* fromLeft, const float* fromRight) {
        return PackedPair(_mm_unpacklo_ps(_mm_load_ss(fromLeft), _mm_load_ss(fromRight)));
    }
    void store(float* toLeft, float* toRight) const {
        _mm_store_ss(toLeft, lanes);
        _mm_store_ss(toRight, swapped().lanes);
    }
    PackedPair withLeft(const float* from) const { return PackedPair(_mm_move_ss(lanes, _mm_load_ss(from))); }
    PackedPair withRight(const float* from) const { return PackedPair(_mm_unpacklo_ps(lanes, _mm_load_ss(from))); }
    PackedPair swapped() const {
        return PackedPair(_mm_castsi128_ps(_mm_shuffle_epi32(_mm_castps_si128(lanes), _MM_SHUFFLE(3, 2, 0, 1))));
    }
    // The right lane adds right + left: the same float as left + right
    // (addition commutes, rounding included; the body's inputs and factors
    // are finite, so any NaN in it is the default one and no payload
    // depends on the order).
    PackedPair sum() const { return PackedPair(_mm_add_ps(lanes, swapped().lanes)); }

    friend PackedPair operator+(PackedPair a, PackedPair b) { return PackedPair(_mm_add_ps(a.lanes, b.lanes)); }
    friend PackedPair operator-(PackedPair a, PackedPair b) { return PackedPair(_mm_sub_ps(a.lanes, b.lanes)); }
    friend PackedPair operator*(PackedPair a, PackedPair b) { return PackedPair(_mm_mul_ps(a.lanes, b.lanes)); }
};
#else
using PackedPair = ChannelPair;
#endif
