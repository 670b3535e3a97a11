#include "biquad_filter.h"

#include <algorithm>
#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// The denominator 1 - c3 z^-1 - c4 z^-2 has both poles strictly inside the
// unit circle (the stability triangle).
bool polesInside(const BiquadCoefficients& k) {
    const double c3 = k.c3;
    const double c4 = k.c4;
    return std::fabs(c4) < 1.0 && std::fabs(c3) < 1.0 - c4;
}

bool allFinite(const BiquadCoefficients& k) {
    return std::isfinite(k.c0) && std::isfinite(k.c1) && std::isfinite(k.c2) && std::isfinite(k.c3) &&
           std::isfinite(k.c4);
}

// Rounding the feedback terms to 32 bits can push a pole that lies a hair
// inside the circle (very low cutoff at a very high rate) onto or past it.
// A few steps of one unit in the last place towards zero bring it back; a
// design that is unstable by more than rounding is not fixed here.
bool pullPolesInside(BiquadCoefficients& k) {
    for (int step = 0; step < 8 && !polesInside(k); ++step) {
        if (!(std::fabs(k.c4) < 1.0f))
            k.c4 = std::nextafter(k.c4, 0.0f);
        else
            k.c3 = std::nextafter(k.c3, 0.0f);
    }
    return polesInside(k);
}

}  // namespace

void BiquadFilter::setSampleRate(double newRate) {
    rate = newRate;
    reset();
}

void BiquadFilter::reset() {
    left = History{};
    right = History{};
}

void BiquadFilter::design(FilterResponse response, double frequency, double q, double gainDb) {
    frequency = std::min(frequency, 0.5 * rate);
    frequency = std::min(frequency, kHighestDesignFraction * rate);

    const double w0 = 6.283185307179586 * frequency / rate;
    const double sn = std::sin(w0);
    const double cs = std::cos(w0);
    const double alpha = sn / (2.0 * q);

    double A = 1.0;
    double t = 0.0;
    if (response == FilterResponse::Peaking || response == FilterResponse::LowShelf ||
        response == FilterResponse::HighShelf) {
        A = std::pow(10.0, gainDb * 0.025);
        t = std::sqrt(A) * sn / q;
    }

    double b0, b1, b2, a0, a1, a2;
    switch (response) {
        case FilterResponse::LowPass:
            b0 = (1.0 - cs) / 2.0; b1 = 1.0 - cs; b2 = (1.0 - cs) / 2.0;
            a0 = 1.0 + alpha; a1 = -2.0 * cs; a2 = 1.0 - alpha;
            break;
        case FilterResponse::HighPass:
            b0 = (1.0 + cs) / 2.0; b1 = -(1.0 + cs); b2 = (1.0 + cs) / 2.0;
            a0 = 1.0 + alpha; a1 = -2.0 * cs; a2 = 1.0 - alpha;
            break;
        case FilterResponse::BandPassSkirt:
            b0 = sn / 2.0; b1 = 0.0; b2 = -sn / 2.0;
            a0 = 1.0 + alpha; a1 = -2.0 * cs; a2 = 1.0 - alpha;
            break;
        case FilterResponse::BandPassPeak:
            b0 = alpha; b1 = 0.0; b2 = -alpha;
            a0 = 1.0 + alpha; a1 = -2.0 * cs; a2 = 1.0 - alpha;
            break;
        case FilterResponse::Notch:
            b0 = 1.0; b1 = -2.0 * cs; b2 = 1.0;
            a0 = 1.0 + alpha; a1 = -2.0 * cs; a2 = 1.0 - alpha;
            break;
        case FilterResponse::Peaking:
            b0 = 1.0 + alpha * A; b1 = -2.0 * cs; b2 = 1.0 - alpha * A;
            a0 = 1.0 + alpha / A; a1 = -2.0 * cs; a2 = 1.0 - alpha / A;
            break;
        case FilterResponse::LowShelf:
            b0 = A * ((A + 1.0) - (A - 1.0) * cs + t);
            b1 = 2.0 * A * ((A - 1.0) - (A + 1.0) * cs);
            b2 = A * ((A + 1.0) - (A - 1.0) * cs - t);
            a0 = (A + 1.0) + (A - 1.0) * cs + t;
            a1 = -2.0 * ((A - 1.0) + (A + 1.0) * cs);
            a2 = (A + 1.0) + (A - 1.0) * cs - t;
            break;
        case FilterResponse::HighShelf:
        default:
            b0 = A * ((A + 1.0) + (A - 1.0) * cs + t);
            b1 = -2.0 * A * ((A - 1.0) + (A + 1.0) * cs);
            b2 = A * ((A + 1.0) + (A - 1.0) * cs - t);
            a0 = (A + 1.0) - (A - 1.0) * cs + t;
            a1 = 2.0 * ((A - 1.0) - (A + 1.0) * cs);
            a2 = (A + 1.0) - (A - 1.0) * cs - t;
            break;
    }

    // Everything is computed into a local set and stored at once, so the
    // running filter only ever sees a complete design.
    const double g = 1.0 / a0;
    BiquadCoefficients next;
    next.c0 = flushSubnormal(static_cast<float>(b0 * g));
    next.c1 = flushSubnormal(static_cast<float>(b1 * g));
    next.c2 = flushSubnormal(static_cast<float>(b2 * g));
    next.c3 = flushSubnormal(static_cast<float>(-a1 * g));
    next.c4 = flushSubnormal(static_cast<float>(-a2 * g));
    if (!allFinite(next) || !pullPolesInside(next)) return;
    c = next;
}

#if defined(__SSE2__)
// Lane 0 is the left channel, lane 1 the right. Every operation is the
// scalar one of History::process, in the same order, so each lane rounds
// exactly as processStereo does. A frame where either lane passes the
// runaway level is redone by History::process for both.
void BiquadFilter::processStereoRun(float* samplesL, float* samplesR, int32_t frames) {
    const __m128d c0 = _mm_set1_pd(c.c0), c1 = _mm_set1_pd(c.c1), c2 = _mm_set1_pd(c.c2);
    const __m128d c3 = _mm_set1_pd(c.c3), c4 = _mm_set1_pd(c.c4);
    const __m128d limit = _mm_set1_pd(kRunawayLevel), negativeLimit = _mm_set1_pd(-kRunawayLevel);
    const __m128i exponentMask = _mm_set1_epi32(0x7f800000);
    __m128d x1 = _mm_set_pd(right.x1, left.x1), x2 = _mm_set_pd(right.x2, left.x2);
    __m128d y1 = _mm_set_pd(right.y1, left.y1), y2 = _mm_set_pd(right.y2, left.y2);
    // The registers back into the scalar histories (the values are floats).
    const auto keep = [this](__m128d a, __m128d b, __m128d p, __m128d q) {
        double v[8];
        _mm_storeu_pd(v, a);
        _mm_storeu_pd(v + 2, b);
        _mm_storeu_pd(v + 4, p);
        _mm_storeu_pd(v + 6, q);
        left = History{static_cast<float>(v[0]), static_cast<float>(v[2]), static_cast<float>(v[4]),
                       static_cast<float>(v[6])};
        right = History{static_cast<float>(v[1]), static_cast<float>(v[3]), static_cast<float>(v[5]),
                        static_cast<float>(v[7])};
    };
    for (int32_t i = 0; i < frames; ++i) {
        const __m128d x = _mm_set_pd(samplesR[i], samplesL[i]);
        __m128d sum = _mm_mul_pd(c0, x);
        sum = _mm_add_pd(sum, _mm_mul_pd(c1, x1));
        sum = _mm_add_pd(sum, _mm_mul_pd(c2, x2));
        sum = _mm_add_pd(sum, _mm_mul_pd(c3, y1));
        sum = _mm_add_pd(sum, _mm_mul_pd(c4, y2));
        const __m128d inside = _mm_and_pd(_mm_cmple_pd(sum, limit), _mm_cmpge_pd(sum, negativeLimit));
        if (_mm_movemask_pd(inside) != 3) {
            keep(x1, x2, y1, y2);
            samplesL[i] = left.process(c, samplesL[i]);
            samplesR[i] = right.process(c, samplesR[i]);
            x1 = _mm_set_pd(right.x1, left.x1), x2 = _mm_set_pd(right.x2, left.x2);
            y1 = _mm_set_pd(right.y1, left.y1), y2 = _mm_set_pd(right.y2, left.y2);
            continue;
        }
        // flushSubnormal on both lanes: a zero exponent field gives +0.
        const __m128 narrowed = _mm_cvtpd_ps(sum);
        const __m128i bits = _mm_castps_si128(narrowed);
        const __m128i subnormal = _mm_cmpeq_epi32(_mm_and_si128(bits, exponentMask), _mm_setzero_si128());
        const __m128 y = _mm_castsi128_ps(_mm_andnot_si128(subnormal, bits));
        float out[4];
        _mm_storeu_ps(out, y);
        samplesL[i] = out[0];
        samplesR[i] = out[1];
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = _mm_cvtps_pd(y);
    }
    keep(x1, x2, y1, y2);
}
#else
void BiquadFilter::processStereoRun(float* samplesL, float* samplesR, int32_t frames) {
    for (int32_t i = 0; i < frames; ++i) processStereo(samplesL[i], samplesR[i], samplesL[i], samplesR[i]);
}
#endif
