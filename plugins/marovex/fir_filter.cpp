// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
#include "fir_filter.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "cpu_dispatch.h"
#include "float_bits.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr double kPi = 3.141592653589793;

// Both channels through the transposed form: y = h0 x + s1; s[i] = h[i] x +
// s[i+1] in increasing i (so s[i+1] still holds the previous sample's value);
// s[N-1] = h[N-1] x. N = 4 m + 3 (tapCountFor): s1 alone, then blocks of
// four up to s[N-2] (two at a time), each block read whole before it is
// written (the next block reads from one past its end). The two channels
// share each coefficient load; every term is rounded as written.
#if defined(__GNUC__)
typedef double StateBlock __attribute__((vector_size(32)));
#endif

__attribute__((always_inline)) inline void updateStateBlock(double xl, double xr, double* __restrict sl,
                                                            double* __restrict sr, const double* __restrict h,
                                                            int32_t i) {
#if defined(__GNUC__)
    StateBlock c, l, r;
    std::memcpy(&c, h + i, sizeof c);
    std::memcpy(&l, sl + i + 1, sizeof l);
    std::memcpy(&r, sr + i + 1, sizeof r);
    l = c * xl + l;
    r = c * xr + r;
    std::memcpy(sl + i, &l, sizeof l);
    std::memcpy(sr + i, &r, sizeof r);
#else
    for (int32_t j = i; j < i + 4; ++j) {
        sl[j] = h[j] * xl + sl[j + 1];
        sr[j] = h[j] * xr + sr[j + 1];
    }
#endif
}

struct Pair {
    double left, right;
};

__attribute__((always_inline)) inline Pair transposedFrame(double xl, double xr, double* __restrict sl,
                                                           double* __restrict sr, const double* __restrict h,
                                                           int32_t n) {
    const Pair y{h[0] * xl + sl[1], h[0] * xr + sr[1]};
    sl[1] = h[1] * xl + sl[2];
    sr[1] = h[1] * xr + sr[2];
    int32_t i = 2;
    for (; i + 8 <= n - 1; i += 8) {
        updateStateBlock(xl, xr, sl, sr, h, i);
        updateStateBlock(xl, xr, sl, sr, h, i + 4);
    }
    if (i < n - 1) updateStateBlock(xl, xr, sl, sr, h, i);
    sl[n - 1] = h[n - 1] * xl;
    sr[n - 1] = h[n - 1] * xr;
    return y;
}

VECTOR_CLONES
Pair filterPair(double xl, double xr, double* sl, double* sr, const double* h, int32_t n) {
    return transposedFrame(xl, xr, sl, sr, h, n);
}

// One frame's sums formed directly, in the order of the transposed form:
// acc = h[N-1] x[t-N+1], then acc = h[k] x[t-k] + acc down to k = 0, with
// x[t] at xl[0]; `pairs` (16-byte aligned) holds h[N-1-j] twice for each j.
__attribute__((always_inline)) inline void sumFrame(const double* xl, const double* xr, const double* pairs, int32_t n,
                                                    float& outL, float& outR) {
    const double* l = xl - (n - 1);
    const double* r = xr - (n - 1);
#if defined(__SSE2__)
    // Left and right side by side in one register (lanes L, R), each lane
    // rounded as the plain sums below. N = 4 m + 3 (tapCountFor): three
    // terms, then blocks of four.
    const auto term = [l, r, pairs](int32_t j) {
        return _mm_mul_pd(_mm_loadu_pd(pairs + 2 * j), _mm_loadh_pd(_mm_load_sd(l + j), r + j));
    };
    __m128d a = term(0);
    a = _mm_add_pd(term(1), a);
    a = _mm_add_pd(term(2), a);
    for (int32_t j = 3; j + 3 < n; j += 4) {
        a = _mm_add_pd(term(j), a);
        a = _mm_add_pd(term(j + 1), a);
        a = _mm_add_pd(term(j + 2), a);
        a = _mm_add_pd(term(j + 3), a);
    }
    const double al = _mm_cvtsd_f64(a);
    const double ar = _mm_cvtsd_f64(_mm_unpackhi_pd(a, a));
#else
    double al = pairs[0] * l[0];
    double ar = pairs[0] * r[0];
    for (int32_t j = 1; j < n; ++j) {
        al = pairs[2 * j] * l[j] + al;
        ar = pairs[2 * j] * r[j] + ar;
    }
#endif
    outL = flushSubnormal(static_cast<float>(al));
    outR = flushSubnormal(static_cast<float>(ar));
}

// The same sums formed directly: acc = h[N-1] x[t-N+1], then acc = h[k]
// x[t-k] + acc down to k = 0. x[t] is xl[t]; the N - 1 values before xl[0]
// are the older inputs. Each add waits for the one before, so V vectors of
// frames per channel are summed side by side (vectorised across time),
// enough of them to keep the adders busy.
#if defined(__GNUC__)
template <class Vector, int32_t V>
__attribute__((always_inline)) inline void sumFrames(const double* __restrict xl, const double* __restrict xr,
                                                     const double* __restrict h, int32_t n, float* __restrict outL,
                                                     float* __restrict outR) {
    constexpr int32_t lanes = sizeof(Vector) / sizeof(double);
    Vector l[V], r[V], x;
    const double last = h[n - 1];
    for (int32_t v = 0; v < V; ++v) {
        std::memcpy(&x, xl + lanes * v - (n - 1), sizeof x);
        l[v] = last * x;
        std::memcpy(&x, xr + lanes * v - (n - 1), sizeof x);
        r[v] = last * x;
    }
    for (int32_t k = n - 2; k >= 0; --k) {
        const double c = h[k];
        for (int32_t v = 0; v < V; ++v) {
            std::memcpy(&x, xl + lanes * v - k, sizeof x);
            l[v] = c * x + l[v];
            std::memcpy(&x, xr + lanes * v - k, sizeof x);
            r[v] = c * x + r[v];
        }
    }
    for (int32_t v = 0; v < V; ++v)
        for (int32_t j = 0; j < lanes; ++j) {
            outL[lanes * v + j] = flushSubnormal(static_cast<float>(l[v][j]));
            outR[lanes * v + j] = flushSubnormal(static_cast<float>(r[v][j]));
        }
}
#endif

// All the frames: blocks of four vectors, single vectors, then one by one.
template <class Vector>
__attribute__((always_inline)) inline void sumAll(const double* __restrict xl, const double* __restrict xr,
                                                  const double* __restrict h, int32_t n, float* __restrict outL,
                                                  float* __restrict outR, int32_t frames) {
    int32_t t = 0;
#if defined(__GNUC__)
    // Eight vectors in flight per block, one at a time for the rest.
    constexpr int32_t lanes = sizeof(Vector) / sizeof(double);
    for (; t + 4 * lanes <= frames; t += 4 * lanes) sumFrames<Vector, 4>(xl + t, xr + t, h, n, outL + t, outR + t);
    for (; t + lanes <= frames; t += lanes) sumFrames<Vector, 1>(xl + t, xr + t, h, n, outL + t, outR + t);
#endif
    for (; t < frames; ++t) {
        double al = h[n - 1] * xl[t - (n - 1)];
        double ar = h[n - 1] * xr[t - (n - 1)];
        for (int32_t k = n - 2; k >= 0; --k) {
            al = h[k] * xl[t - k] + al;
            ar = h[k] * xr[t - k] + ar;
        }
        outL[t] = flushSubnormal(static_cast<float>(al));
        outR[t] = flushSubnormal(static_cast<float>(ar));
    }
}

// Vectors as wide as the registers of the build: two doubles (SSE2, and
// any other target), four (AVX2) or eight (AVX-512), picked once by what
// the CPU runs where the loader allows it (ELF x86-64).
#if defined(__GNUC__)
typedef double Two __attribute__((vector_size(16)));
#else
typedef double Two;  // no vectors: the frame-by-frame loop only
#endif

void filterHistoryPlain(const double* xl, const double* xr, const double* h, int32_t n, float* outL, float* outR,
                        int32_t frames) {
    sumAll<Two>(xl, xr, h, n, outL, outR, frames);
}

#if defined(SUITE_CPU_DISPATCH)
#define MAROVEX_WIDE_FIR 1
typedef double Four __attribute__((vector_size(32)));
typedef double Eight __attribute__((vector_size(64)));

__attribute__((target("avx2"))) void filterHistoryAvx2(const double* xl, const double* xr, const double* h, int32_t n,
                                                       float* outL, float* outR, int32_t frames) {
    sumAll<Four>(xl, xr, h, n, outL, outR, frames);
}

__attribute__((target("avx512f"))) void filterHistoryAvx512(const double* xl, const double* xr, const double* h,
                                                            int32_t n, float* outL, float* outR, int32_t frames) {
    sumAll<Eight>(xl, xr, h, n, outL, outR, frames);
}
#endif

using FilterHistory = void (*)(const double*, const double*, const double*, int32_t, float*, float*, int32_t);

FilterHistory widestFilterHistory() {
#if defined(MAROVEX_WIDE_FIR)
    switch (widestCpuLevel()) {
        case CpuLevel::Avx512: return filterHistoryAvx512;
        case CpuLevel::Avx2: return filterHistoryAvx2;
        case CpuLevel::Plain: break;
    }
#endif
    return filterHistoryPlain;
}

const FilterHistory filterHistory = widestFilterHistory();

}  // namespace

void FirFilter::setSampleRate(double sampleRate) {
    rate = sampleRate;
    setLength(static_cast<int32_t>(std::trunc(sampleRate * 2.2675736961451248e-05 * 50)));
}

void FirFilter::setSampleRateAndLength(double sampleRate, int32_t requestedLength) {
    rate = sampleRate;
    setLength(requestedLength);
}

bool FirFilter::setLength(int32_t requested) {
    const int32_t n = tapCountFor(requested);
    std::unique_ptr<double[]> newArrays(new (std::nothrow) double[5 * static_cast<size_t>(n) + 1]);
    std::unique_ptr<double[]> newSpace(new (std::nothrow) double[2 * static_cast<size_t>(n)]);
    std::unique_ptr<double[]> newHistory(new (std::nothrow) double[2 * (static_cast<size_t>(n) - 1 + kHistoryRun)]);
    const bool sized = newArrays && newSpace && newHistory;
    if (sized) {
        arrays = std::move(newArrays);
        designSpace = std::move(newSpace);
        history = std::move(newHistory);
        taps = n;
        // Hann window raised to the fifth power: it depends on the length
        // only, so every design takes it from here.
        const int32_t m = (taps - 1) / 2;
        double* window = designSpace.get() + taps;
        for (int32_t k = 0; k <= m; ++k) window[k] = std::pow(0.5 * (std::cos(k * kPi / m) + 1.0), 5.0);
    }
    if (taps > 0) {
        double* h = coefficients();
        std::fill(h, h + taps, 0.0);
        h[(taps - 1) / 2] = 1.0;
        pairCoefficients();
    }
    reset();
    return sized;
}

void FirFilter::reset() {
    if (taps == 0) return;
    std::fill(arrays.get(), arrays.get() + 2 * taps, 0.0);
    std::fill(history.get(), history.get() + 2 * historyLength(), 0.0);
    cursor = taps - 1;
    settling = 0;
    stateFrames = 0;
}

void FirFilter::pairCoefficients() {
    const double* h = coefficients();
    double* pairs = coefficientPairs();
    for (int32_t j = 0; j < taps; ++j) pairs[2 * j] = pairs[2 * j + 1] = h[taps - 1 - j];
}

void FirFilter::stateFromHistory() {
    const double* h = coefficients();
    const double* xl = leftHistory() + cursor - 1;  // x[n]; x[n-j] is xl[-j]
    const double* xr = rightHistory() + cursor - 1;
    double* sl = leftState();
    double* sr = rightState();
    // State i sums h[j] x[n-(j-i)] from j = N-1 down to i. The sums are
    // formed side by side, one coefficient for all of them at a time, so
    // their chains of additions overlap, each still in its own order.
    const int32_t last = taps - 1;
    for (int32_t i = 1; i < taps; ++i) {
        sl[i] = h[last] * xl[i - last];
        sr[i] = h[last] * xr[i - last];
    }
    for (int32_t j = taps - 2; j >= 1; --j) {
        const double c = h[j];
        for (int32_t i = 1; i <= j; ++i) {
            sl[i] = c * xl[i - j] + sl[i];
            sr[i] = c * xr[i - j] + sr[i];
        }
    }
}

void FirFilter::design(double frequency) {
    if (taps == 0) return;
    const int32_t m = (taps - 1) / 2;
    const double nyquist = rate * 0.5;
    const double f = frequency > 0.0 ? std::min(frequency, nyquist) : 0.0;  // NaN gives 0
    const double w0 = f * (1.0 / rate) * 6.283185307179586;

    double* h = designSpace.get();
    const double* window = designSpace.get() + taps;  // set with the length
    std::fill(h, h + taps, 0.0);
    h[m] = w0 * 0.3183098861837907;  // w0 / pi
    for (int32_t k = 1; k <= m; ++k) h[m + k] = std::sin(k * w0) / (k * kPi);
    for (int32_t k = 1; k <= m; ++k) h[m - k] = h[m + k];
    for (int32_t k = 0; k <= m; ++k) {  // win(0) = 1: the centre is untouched
        h[m - k] *= window[k];
        h[m + k] *= window[k];
    }
    // Inputs already held keep the old set: from here on the transposed
    // state carries their products until they have all left it.
    if (settling == 0) stateFromHistory();
    std::copy(h, h + taps, coefficients());
    pairCoefficients();
    settling = taps - 1;
    stateFrames = taps - 1;
}

void FirFilter::processStereo(float inL, float inR, float& outL, float& outR) {
    processRun(&inL, &inR, &outL, &outR, 1);
}

// Frame by frame through the transposed state, whose outputs are the same
// sums (its vectorised update costs less than a frame's sum from the
// history); the history still takes the inputs, for the runs after. Until
// the state has taken N - 1 frames in a row, older products in it may be
// stale, and the sums come from the history.
void FirFilter::sumFromHistory(const double* xl, const double* xr, float& outL, float& outR) {
    sumFrame(xl, xr, coefficientPairs(), taps, outL, outR);
    ++stateFrames;
}

template <int32_t N>
__attribute__((always_inline)) inline void FirFilter::fewFrames(const float* inL, const float* inR, float* outL,
                                                                float* outR, int32_t frames) {
    const int32_t n = N > 0 ? N : taps;
    const int32_t rowLength = n - 1 + kHistoryRun;  // historyLength()
    if (cursor + frames > rowLength) moveLatestToFront();
    double* const sl = arrays.get();
    double* const sr = sl + n;
    const double* const h = sr + n;
    double* xl = history.get() + cursor;
    double* xr = xl + rowLength;
    cursor += frames;
    for (int32_t i = 0; i < frames; ++i) {
        xl[i] = inL[i];
        xr[i] = inR[i];
        const Pair y = transposedFrame(xl[i], xr[i], sl, sr, h, n);
        if (stateFrames >= n - 1) {
            outL[i] = flushSubnormal(static_cast<float>(y.left));
            outR[i] = flushSubnormal(static_cast<float>(y.right));
        } else {
            sumFromHistory(xl + i, xr + i, outL[i], outR[i]);
        }
    }
}

VECTOR_CLONES
void FirFilter::processFew(const float* inL, const float* inR, float* outL, float* outR, int32_t frames) {
    if (taps == kUnrolledTaps)
        fewFrames<kUnrolledTaps>(inL, inR, outL, outR, frames);
    else
        processFewAnyLength(inL, inR, outL, outR, frames);
}

VECTOR_CLONES
void FirFilter::processFewAnyLength(const float* inL, const float* inR, float* outL, float* outR, int32_t frames) {
    fewFrames<0>(inL, inR, outL, outR, frames);
}

void FirFilter::moveLatestToFront() {
    const int32_t older = taps - 1;
    std::copy(leftHistory() + cursor - older, leftHistory() + cursor, leftHistory());
    std::copy(rightHistory() + cursor - older, rightHistory() + cursor, rightHistory());
    cursor = older;
}

void FirFilter::processLongRun(const float* inL, const float* inR, float* outL, float* outR, int32_t frames) {
    if (frames <= 0) return;
    if (taps == 0) {
        std::fill(outL, outL + frames, 0.0f);
        std::fill(outR, outR + frames, 0.0f);
        return;
    }
    for (int32_t done = 0; done < frames;) {
        if (cursor == historyLength()) moveLatestToFront();
        const int32_t run = std::min(frames - done, historyLength() - cursor);
        double* xl = leftHistory() + cursor;
        double* xr = rightHistory() + cursor;
        // The whole run is read before any output is written.
        for (int32_t i = 0; i < run; ++i) {
            xl[i] = inL[done + i];
            xr[i] = inR[done + i];
        }
        int32_t i = 0;
        for (; i < run && settling > 0; ++i, --settling) {
            const Pair y = filterPair(xl[i], xr[i], leftState(), rightState(), coefficients(), taps);
            outL[done + i] = flushSubnormal(static_cast<float>(y.left));
            outR[done + i] = flushSubnormal(static_cast<float>(y.right));
        }
        if (i < run) stateFrames = 0;  // these frames leave the state behind
        filterHistory(xl + i, xr + i, coefficients(), taps, outL + done + i, outR + done + i, run - i);
        cursor += run;
        done += run;
    }
}
