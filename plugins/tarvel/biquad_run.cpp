#include "biquad_run.h"

#include <algorithm>
#include <cstring>

#include "float_rounding.h"

namespace {

typedef double Pair __attribute__((vector_size(16)));
typedef int64_t PairBits __attribute__((vector_size(16)));

Pair splat(double v) { return Pair{v, v}; }

// The recursion over one chunk; feedForward and outputs hold left and right
// of each frame side by side. Answers false when a frame needed the
// one-frame path; the chunk's outputs and y1, y2 are then of no use.
inline bool feedback(const double* feedForward, double* outputs, int32_t frames, Pair c3, Pair c4, double limit,
                        Pair& y1, Pair& y2) {
    const Pair smallest = splat(float_rounding::kSmallestNormal);
    const Pair largest = splat(limit);
    const PairBits magnitude = {INT64_MAX, INT64_MAX};
    const PairBits halfUnit = {int64_t(float_rounding::kHalfUnit), int64_t(float_rounding::kHalfUnit)};
    const PairBits keptBits = {int64_t(float_rounding::kKeptBits), int64_t(float_rounding::kKeptBits)};
    PairBits allUsual = {-1, -1};
    for (int32_t i = 0; i < frames; ++i) {
        Pair sum;
        std::memcpy(&sum, feedForward + 2 * i, sizeof sum);
        sum = (sum + c4 * y2) + c3 * y1;
        const PairBits bits = (PairBits)sum;
        const Pair size = (Pair)(bits & magnitude);
        // Zero, or from the smallest normal float up to the limit; a NaN
        // fails both.
        // Checked once per chunk, so the rounding below is the only work
        // between one output and the next.
        allUsual &= (size == 0.0) | ((size >= smallest) & (size <= largest));
        const Pair y = (Pair)((bits + halfUnit) & keptBits);  // a zero sum may leave -0
        std::memcpy(outputs + 2 * i, &y, sizeof y);
        y2 = y1;
        y1 = y;
    }
    return (allUsual[0] & allUsual[1]) != 0;
}

}  // namespace

// One clone per instruction set where the loader can pick one (ELF); this
// file is built with contraction allowed, so the fma clone fuses each
// product into its addition.
#if defined(__ELF__) && defined(__x86_64__) && !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
__attribute__((target_clones("fma", "default")))
#endif
int32_t runBiquad(const float* inL, const float* inR, float* outL, float* outR, int32_t frames, const float* c,
                  double limit, BiquadRunState& state) {
    const double c0 = c[0], c1 = c[1], c2 = c[2];
    const Pair c3 = splat(c[3]), c4 = splat(c[4]);
    Pair y1 = {state.y1[0], state.y1[1]};
    Pair y2 = {state.y2[0], state.y2[1]};
    alignas(16) double feedForward[2 * kBiquadRunChunk];
    alignas(16) double outputs[2 * kBiquadRunChunk];
    // Each channel's chunk of input with its two previous samples in front.
    double padL[kBiquadRunChunk + 2] = {state.x2[0], state.x1[0]};
    double padR[kBiquadRunChunk + 2] = {state.x2[1], state.x1[1]};
    int32_t done = 0;
    while (done < frames) {
        const int32_t n = std::min(frames - done, kBiquadRunChunk);
        for (int32_t i = 0; i < n; ++i) {
            padL[i + 2] = inL[done + i];
            padR[i + 2] = inR[done + i];
        }
        for (int32_t i = 0; i < n; ++i) {
            feedForward[2 * i] = (c0 * padL[i + 2] + c1 * padL[i + 1]) + c2 * padL[i];
            feedForward[2 * i + 1] = (c0 * padR[i + 2] + c1 * padR[i + 1]) + c2 * padR[i];
        }
        Pair nextY1 = y1;
        Pair nextY2 = y2;
        if (!feedback(feedForward, outputs, n, c3, c4, limit, nextY1, nextY2)) break;
        y1 = nextY1;
        y2 = nextY2;
        // Adding +0 turns a -0 into +0.
        for (int32_t i = 0; i < n; ++i) {
            outL[done + i] = static_cast<float>(outputs[2 * i]) + 0.0f;
            outR[done + i] = static_cast<float>(outputs[2 * i + 1]) + 0.0f;
        }
        padL[0] = padL[n];
        padL[1] = padL[n + 1];
        padR[0] = padR[n];
        padR[1] = padR[n + 1];
        done += n;
    }
    state.x2[0] = padL[0];
    state.x1[0] = padL[1];
    state.x2[1] = padR[0];
    state.x1[1] = padR[1];
    for (int ch = 0; ch < 2; ++ch) {
        state.y1[ch] = y1[ch] + 0.0;
        state.y2[ch] = y2[ch] + 0.0;
    }
    return done;
}
