// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
#include "biquad_run.h"

#include <algorithm>
#include <cstring>

#include "biquad_rounding.h"
#include "cpu_dispatch.h"

namespace {

typedef double Pair __attribute__((vector_size(16)));
typedef int64_t PairBits __attribute__((vector_size(16)));
typedef int32_t LowHalves __attribute__((vector_size(16)));  // each double's bits as low and high halves

Pair splat(double v) { return Pair{v, v}; }

struct Coefficients {
    Pair c0, c1, c2, c3, c4;
};

struct History {
    Pair x1, x2, y1, y2;
};

// One chunk of frames; outputs holds left and right of each frame side by
// side. Answers false when a frame needed the one-frame path; the outputs
// and `h` are then of no use. kFlush: the flush is applied as the frames
// go (longer path from one output to the next), for stretches where sums
// keep falling below the smallest normal float, as a decaying resonance's
// tail does; only a runaway, or a sum within 2^-150 below the smallest
// normal float (which rounds up to it), needs the one-frame path then.
template <bool kFlush>
inline bool chunk(const float* inL, const float* inR, double* outputs, int32_t frames, const Coefficients& k,
                  double limit, History& h) {
    const Pair smallest = splat(float_rounding::kSmallestNormal);
    const Pair belowSmallest = splat(float_rounding::kSmallestNormal - 0x1p-150);
    const Pair largest = splat(limit);
    const PairBits magnitude = {INT64_MAX, INT64_MAX};
    // Rounding half a unit away from zero is one add and a mask; it gives
    // the ties-to-even result for every sum except an exact tie, which is
    // checked beside the path (rare: a few in ten million) and left to the
    // one-frame path.
    // The dropped bits all lie in the low 32 bits of each double, so the tie
    // test compares 32-bit lanes (a 64-bit compare takes several SSE2 ops).
    constexpr int64_t kHalfUnit = int64_t{1} << (float_rounding::kDroppedBits - 1);
    constexpr int32_t kHalfUnitLow = int32_t{1} << (float_rounding::kDroppedBits - 1);
    const PairBits halfUnit = {kHalfUnit, kHalfUnit};
    const PairBits kept = {~(2 * kHalfUnit - 1), ~(2 * kHalfUnit - 1)};
    const LowHalves droppedLow = {2 * kHalfUnitLow - 1, 0, 2 * kHalfUnitLow - 1, 0};
    const LowHalves tieLow = {kHalfUnitLow, 0, kHalfUnitLow, 0};
    LowHalves ties = {0, 0, 0, 0};
    PairBits allUsual = {-1, -1};
    Pair x1 = h.x1, x2 = h.x2, y1 = h.y1, y2 = h.y2;
    for (int32_t i = 0; i < frames; ++i) {
        const Pair x = {inL[i], inR[i]};
        // Only the last multiply-add waits for the previous output.
        const Pair sum = ((((k.c0 * x + k.c1 * x1) + k.c2 * x2) + k.c4 * y2) + k.c3 * y1);
        const PairBits bits = (PairBits)sum;
        const Pair size = (Pair)(bits & magnitude);
        Pair y;
        if (kFlush) {
            // Up to the limit (a NaN fails), and not just below the
            // smallest normal float; below that, flushed to +0.
            allUsual &= (size <= largest) & ((size >= smallest) | (size < belowSmallest));
            y = (Pair)(((bits + halfUnit) & kept) & (size >= smallest));
        } else {
            // Zero, or from the smallest normal float up to the limit (a
            // NaN fails both); checked once per chunk, so the rounding is
            // the only other work between one output and the next.
            allUsual &= ((size == 0.0) | ((size >= smallest) & (size <= largest)));
            y = (Pair)((bits + halfUnit) & kept);  // a zero sum may leave -0
        }
        ties |= ((LowHalves)bits & droppedLow) == tieLow;  // lanes 0 and 2 are the low halves
        std::memcpy(outputs + 2 * i, &y, sizeof y);
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
    }
    h = History{x1, x2, y1, y2};
    return (allUsual[0] & allUsual[1]) != 0 && (ties[0] | ties[2]) == 0;
}

}  // namespace

// One clone per instruction set where the loader can pick one (ELF); this
// file is built with contraction allowed, so the fma clone fuses each
// product into its addition.
FMA_CLONES
int32_t runBiquad(const float* inL, const float* inR, float* outL, float* outR, int32_t frames, const float* c,
                  double limit, bool flush, BiquadHistory& history) {
    const Coefficients k = {splat(c[0]), splat(c[1]), splat(c[2]), splat(c[3]), splat(c[4])};
    History h = {Pair{history.x1[0], history.x1[1]}, Pair{history.x2[0], history.x2[1]},
                 Pair{history.y1[0], history.y1[1]}, Pair{history.y2[0], history.y2[1]}};
    alignas(16) double outputs[2 * kBiquadRunChunk];
    int32_t done = 0;
    while (done < frames) {
        const int32_t n = std::min(frames - done, kBiquadRunChunk);
        History next = h;
        const bool usual = flush ? chunk<true>(inL + done, inR + done, outputs, n, k, limit, next)
                                 : chunk<false>(inL + done, inR + done, outputs, n, k, limit, next);
        if (!usual) break;
        h = next;
        // Adding +0 turns a -0 into +0.
        for (int32_t i = 0; i < n; ++i) {
            outL[done + i] = static_cast<float>(outputs[2 * i]) + 0.0f;
            outR[done + i] = static_cast<float>(outputs[2 * i + 1]) + 0.0f;
        }
        done += n;
    }
    for (int ch = 0; ch < 2; ++ch) {
        history.x1[ch] = h.x1[ch];
        history.x2[ch] = h.x2[ch];
        history.y1[ch] = h.y1[ch] + 0.0;
        history.y2[ch] = h.y2[ch] + 0.0;
    }
    return done;
}
