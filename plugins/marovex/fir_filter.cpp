#include "fir_filter.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "flush.h"

namespace {

constexpr double kPi = 3.141592653589793;

// Both channels through the transposed form: y = h0 x + s1; s[i] = h[i] x +
// s[i+1] in increasing i (so s[i+1] still holds the previous sample's value);
// s[N-1] = h[N-1] x. The middle loop carries no dependency the compiler
// cannot see through, so it vectorises, and the two channels share each
// coefficient load; every term is rounded as written.
// Built for AVX2 too where the loader can pick a clone (ELF); the same
// operations in the same order, so both builds give the same samples.
#if defined(__ELF__) && defined(__x86_64__) && !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
__attribute__((target_clones("avx2", "default")))
#endif
void filterPair(double xl, double xr, double* __restrict sl, double* __restrict sr,
                       const double* __restrict h, int32_t n, double& yl, double& yr) {
    yl = h[0] * xl + sl[1];
    yr = h[0] * xr + sr[1];
    for (int32_t i = 1; i < n - 1; ++i) {
        sl[i] = h[i] * xl + sl[i + 1];
        sr[i] = h[i] * xr + sr[i + 1];
    }
    sl[n - 1] = h[n - 1] * xl;
    sr[n - 1] = h[n - 1] * xr;
}

}  // namespace

int32_t FirFilter::tapCountFor(int32_t requested) {
    // (n - 3) / 4 truncates toward zero; done in 64 bits so INT_MIN cannot overflow.
    const int64_t n = 4 * ((static_cast<int64_t>(requested) - 3) / 4) + 3;
    // The upper bound only keeps absurd requests from exhausting memory.
    return static_cast<int32_t>(std::clamp<int64_t>(n, 7, 4 * 4095 + 3));
}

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
    std::unique_ptr<double[]> newArrays(new (std::nothrow) double[3 * static_cast<size_t>(n)]);
    std::unique_ptr<double[]> newSpace(new (std::nothrow) double[2 * static_cast<size_t>(n)]);
    const bool sized = newArrays && newSpace;
    if (sized) {
        arrays = std::move(newArrays);
        designSpace = std::move(newSpace);
        taps = n;
    }
    if (taps > 0) {
        double* h = coefficients();
        std::fill(h, h + taps, 0.0);
        h[(taps - 1) / 2] = 1.0;
    }
    reset();
    return sized;
}

void FirFilter::reset() {
    if (taps > 0) std::fill(arrays.get(), arrays.get() + 2 * taps, 0.0);
}

void FirFilter::design(double frequency) {
    if (taps == 0) return;
    const int32_t m = (taps - 1) / 2;
    const double nyquist = rate * 0.5;
    const double f = frequency > 0.0 ? std::min(frequency, nyquist) : 0.0;  // NaN gives 0
    const double w0 = f * (1.0 / rate) * 6.283185307179586;

    double* h = designSpace.get();
    double* window = designSpace.get() + taps;
    std::fill(h, h + taps, 0.0);
    h[m] = w0 * 0.3183098861837907;  // w0 / pi
    for (int32_t k = 1; k <= m; ++k) h[m + k] = std::sin(k * w0) / (k * kPi);
    for (int32_t k = 1; k <= m; ++k) h[m - k] = h[m + k];
    // Hann window raised to the fifth power.
    for (int32_t k = 0; k <= m; ++k) window[k] = std::pow(0.5 * (std::cos(k * kPi / m) + 1.0), 5.0);
    for (int32_t k = 0; k <= m; ++k) {  // win(0) = 1: the centre is untouched
        h[m - k] *= window[k];
        h[m + k] *= window[k];
    }
    std::copy(h, h + taps, coefficients());
}

void FirFilter::processStereo(float inL, float inR, float& outL, float& outR) {
    if (taps == 0) {
        outL = outR = 0.0f;
        return;
    }
    double yl, yr;
    filterPair(inL, inR, leftState(), rightState(), coefficients(), taps, yl, yr);
    outL = flushSubnormal(static_cast<float>(yl));
    outR = flushSubnormal(static_cast<float>(yr));
}
