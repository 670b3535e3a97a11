// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// An independent biquad for the tests, straight from the cookbook formulas
// in double precision. The coefficients can be rounded to 32 bits as the
// filter stores them; the recursion itself always runs in double.
#pragma once

#include <algorithm>
#include <cmath>
#include <vector>

enum class Shape { LowPass, HighPass, BandPassSkirt, BandPassPeak, Notch, Peaking, LowShelf, HighShelf };

struct ReferenceCoefficients {
    double b0, b1, b2, a1, a2;  // normalised: a0 = 1, y = b.x - a1 y1 - a2 y2
};

inline ReferenceCoefficients cookbook(Shape shape, double fs, double f0, double q, double dbGain,
                                      bool roundToFloat = true) {
    const double pi = std::acos(-1.0);
    const double w0 = 2.0 * pi * f0 / fs;
    const double cw = std::cos(w0);
    const double sw = std::sin(w0);
    const double alpha = sw / (2.0 * q);
    const double A = std::pow(10.0, dbGain / 40.0);
    const double beta = 2.0 * std::sqrt(A) * alpha;
    double b[3] = {0, 0, 0}, a[3] = {1, 0, 0};
    switch (shape) {
        case Shape::LowPass:
            b[0] = (1 - cw) / 2;
            b[1] = 1 - cw;
            b[2] = (1 - cw) / 2;
            a[0] = 1 + alpha;
            a[1] = -2 * cw;
            a[2] = 1 - alpha;
            break;
        case Shape::HighPass:
            b[0] = (1 + cw) / 2;
            b[1] = -(1 + cw);
            b[2] = (1 + cw) / 2;
            a[0] = 1 + alpha;
            a[1] = -2 * cw;
            a[2] = 1 - alpha;
            break;
        case Shape::BandPassSkirt:
            b[0] = q * alpha;
            b[1] = 0;
            b[2] = -q * alpha;
            a[0] = 1 + alpha;
            a[1] = -2 * cw;
            a[2] = 1 - alpha;
            break;
        case Shape::BandPassPeak:
            b[0] = alpha;
            b[1] = 0;
            b[2] = -alpha;
            a[0] = 1 + alpha;
            a[1] = -2 * cw;
            a[2] = 1 - alpha;
            break;
        case Shape::Notch:
            b[0] = 1;
            b[1] = -2 * cw;
            b[2] = 1;
            a[0] = 1 + alpha;
            a[1] = -2 * cw;
            a[2] = 1 - alpha;
            break;
        case Shape::Peaking:
            b[0] = 1 + alpha * A;
            b[1] = -2 * cw;
            b[2] = 1 - alpha * A;
            a[0] = 1 + alpha / A;
            a[1] = -2 * cw;
            a[2] = 1 - alpha / A;
            break;
        case Shape::LowShelf:
            b[0] = A * ((A + 1) - (A - 1) * cw + beta);
            b[1] = 2 * A * ((A - 1) - (A + 1) * cw);
            b[2] = A * ((A + 1) - (A - 1) * cw - beta);
            a[0] = (A + 1) + (A - 1) * cw + beta;
            a[1] = -2 * ((A - 1) + (A + 1) * cw);
            a[2] = (A + 1) + (A - 1) * cw - beta;
            break;
        case Shape::HighShelf:
            b[0] = A * ((A + 1) + (A - 1) * cw + beta);
            b[1] = -2 * A * ((A - 1) + (A + 1) * cw);
            b[2] = A * ((A + 1) + (A - 1) * cw - beta);
            a[0] = (A + 1) - (A - 1) * cw + beta;
            a[1] = 2 * ((A - 1) - (A + 1) * cw);
            a[2] = (A + 1) - (A - 1) * cw - beta;
            break;
    }
    ReferenceCoefficients c{b[0] / a[0], b[1] / a[0], b[2] / a[0], a[1] / a[0], a[2] / a[0]};
    if (roundToFloat) {
        c = {static_cast<float>(c.b0), static_cast<float>(c.b1), static_cast<float>(c.b2), static_cast<float>(c.a1),
             static_cast<float>(c.a2)};
    }
    return c;
}

// One channel of the direct-form recursion, state carried across calls.
class ReferenceBiquad {
public:
    explicit ReferenceBiquad(const ReferenceCoefficients& coefficients) : c(coefficients) {}
    void redesign(const ReferenceCoefficients& coefficients) { c = coefficients; }
    double step(double x) {
        const double y = c.b0 * x + c.b1 * x1 + c.b2 * x2 - c.a1 * y1 - c.a2 * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }
    std::vector<double> run(const std::vector<float>& x) {
        std::vector<double> y(x.size());
        for (size_t i = 0; i < x.size(); ++i) y[i] = step(x[i]);
        return y;
    }

private:
    ReferenceCoefficients c;
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
};

// Sum of |h[n]| over the impulse response: the largest output magnitude any
// input bounded by 1 can produce.
inline double impulseResponseL1(const ReferenceCoefficients& c, size_t maxSamples = 4000000) {
    ReferenceBiquad filter(c);
    double sum = 0.0, tail = 0.0;
    for (size_t n = 0; n < maxSamples; ++n) {
        const double h = std::fabs(filter.step(n == 0 ? 1.0 : 0.0));
        sum += h;
        tail = n % 1024 == 0 ? h : std::max(tail, h);
        if (n > 4096 && n % 1024 == 1023 && tail < 1e-12) break;
    }
    return sum;
}

// Largest magnitude of the frequency response, on a fine grid from 0 to fs/2.
inline double peakGain(const ReferenceCoefficients& c, int points = 200000) {
    const double pi = std::acos(-1.0);
    double best = 0.0;
    for (int i = 0; i <= points; ++i) {
        const double w = pi * i / points;
        const double cr = std::cos(w), ci = -std::sin(w), c2r = std::cos(2 * w), c2i = -std::sin(2 * w);
        const double nr = c.b0 + c.b1 * cr + c.b2 * c2r, ni = c.b1 * ci + c.b2 * c2i;
        const double dr = 1 + c.a1 * cr + c.a2 * c2r, di = c.a1 * ci + c.a2 * c2i;
        best = std::max(best, std::sqrt((nr * nr + ni * ni) / (dr * dr + di * di)));
    }
    return best;
}
