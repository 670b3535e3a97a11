// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// The biquad over a run of frames, both channels side by side: per frame
// sum = ((c0 x + c1 x1 + c2 x2) + c4 y2) + c3 y1 in double, and the output
// is that sum rounded to float (roundedToFloat), fed back as y1. Frames
// that need a flush or the runaway reset are left to the caller, so the
// path from one output to the next is a multiply-add and the rounding. Every
// product is of two floats and exact in a double, so a fused multiply-add
// gives the same sums as a multiply and an add: where the processor has one
// it is used, with the same samples.
#pragma once

#include <cstdint>

constexpr int32_t kBiquadRunChunk = 64;

// The history of both channels, {left, right} in each field (floats held
// in doubles): the layout in which the stereo paths load each field as one
// pair.
struct BiquadHistory {
    double x1[2] = {0.0, 0.0}, x2[2] = {0.0, 0.0}, y1[2] = {0.0, 0.0}, y2[2] = {0.0, 0.0};
};

// Filters frames from in* to out* (which may be the same arrays) with
// c = {c0, c1, c2, c3, c4}, in chunks of kBiquadRunChunk frames, up to the
// chunk in which a frame needs the care of the one-frame path: a sum that
// is not within +-limit (NaN included), or, unless `flush`, one that is not
// zero but rounds below the smallest normal float and must be flushed.
// With `flush` such sums are flushed as the frames go, a little slower.
// Answers the number of frames done; `history` is the history after them.
int32_t runBiquad(const float* inL, const float* inR, float* outL, float* outR, int32_t frames, const float* c,
                  double limit, bool flush, BiquadHistory& history);
