// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
#include "biquad_filter.h"

#include <algorithm>
#include <cmath>

#include "biquad_run.h"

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

void BiquadFilter::reset() { history = BiquadHistory{}; }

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
            b0 = (1.0 - cs) / 2.0;
            b1 = 1.0 - cs;
            b2 = (1.0 - cs) / 2.0;
            a0 = 1.0 + alpha;
            a1 = -2.0 * cs;
            a2 = 1.0 - alpha;
            break;
        case FilterResponse::HighPass:
            b0 = (1.0 + cs) / 2.0;
            b1 = -(1.0 + cs);
            b2 = (1.0 + cs) / 2.0;
            a0 = 1.0 + alpha;
            a1 = -2.0 * cs;
            a2 = 1.0 - alpha;
            break;
        case FilterResponse::BandPassSkirt:
            b0 = sn / 2.0;
            b1 = 0.0;
            b2 = -sn / 2.0;
            a0 = 1.0 + alpha;
            a1 = -2.0 * cs;
            a2 = 1.0 - alpha;
            break;
        case FilterResponse::BandPassPeak:
            b0 = alpha;
            b1 = 0.0;
            b2 = -alpha;
            a0 = 1.0 + alpha;
            a1 = -2.0 * cs;
            a2 = 1.0 - alpha;
            break;
        case FilterResponse::Notch:
            b0 = 1.0;
            b1 = -2.0 * cs;
            b2 = 1.0;
            a0 = 1.0 + alpha;
            a1 = -2.0 * cs;
            a2 = 1.0 - alpha;
            break;
        case FilterResponse::Peaking:
            b0 = 1.0 + alpha * A;
            b1 = -2.0 * cs;
            b2 = 1.0 - alpha * A;
            a0 = 1.0 + alpha / A;
            a1 = -2.0 * cs;
            a2 = 1.0 - alpha / A;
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
    sums = {{c.c0, c.c0}, {c.c1, c.c1}, {c.c2, c.c2}, {c.c3, c.c3}, {c.c4, c.c4}};
}

// The fast run up to a chunk in which a frame needs a flush or the runaway
// reset; from there a stretch of frames runs with the flush applied as
// they go (a decaying resonance can hover around the smallest normal float
// for a long time), and a chunk that even so needs the one-frame path goes
// through processChannel. All give the same samples.
void BiquadFilter::processRun(const float* inL, const float* inR, float* outL, float* outR, int32_t frames) {
    constexpr int32_t kFlushingFrames = 8 * kBiquadRunChunk;
    const float k[5] = {c.c0, c.c1, c.c2, c.c3, c.c4};
    int32_t done = 0;
    int32_t flushing = 0;  // frames left to run with the flush applied
    while (done < frames) {
        const int32_t wanted = flushing > 0 ? std::min(frames - done, flushing) : frames - done;
        const int32_t ran = runBiquad(inL + done, inR + done, outL + done, outR + done, wanted, k, kRunawayLevel,
                                      flushing > 0, history);
        done += ran;
        if (flushing > 0) flushing -= ran;
        if (ran == wanted) continue;
        if (flushing > 0) {
            // Even the flushing run could not take this chunk: frame by frame.
            const int32_t careful = std::min(frames - done, kBiquadRunChunk);
            for (int32_t i = done; i < done + careful; ++i) {
                outL[i] = processChannel(0, inL[i]);
                outR[i] = processChannel(1, inR[i]);
            }
            done += careful;
            flushing = std::max(0, flushing - careful);
        } else {
            flushing = kFlushingFrames;
        }
    }
}
