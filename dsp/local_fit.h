// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// A degree-5 polynomial standing in for a smooth function over a short
// interval: it interpolates the function at the six Chebyshev points of the
// interval and is accepted only if it also matches the function within a
// relative tolerance at both ends and the middle, where the error of such an
// interpolant peaks. A few multiplications then replace an evaluation whose
// latency would otherwise sit in a recursion. Its Taylor terms at a point
// (value, slope, half the curvature) serve a step from there that is known
// only later.
#pragma once

#include <cmath>

class LocalFit {
public:
    static constexpr int kDegree = 5;

    // The function is sampled at centre + halfWidth samplePoint(j) for
    // j < kSamples: the six nodes, then the ends and the middle.
    static constexpr int kSamples = kDegree + 4;
    static double samplePoint(int j);

    // Fits the samples of a function over [centre - halfWidth, centre +
    // halfWidth]; covers nothing (and returns false) if the check fails or
    // the width is not positive.
    bool fit(double centre, double halfWidth, const double (&samples)[kSamples], double tolerance);
    // The same, sampling f itself.
    template <class Function>
    bool fit(double centre, double halfWidth, Function f, double tolerance);

    // Covers nothing until the next fit.
    void clear() {
        low = 1.0;
        high = 0.0;
    }

    bool covers(double x) const { return x >= low && x <= high; }

    // The polynomial at x (meant for x that covers() accepts).
    double operator()(double x) const {
        const double t = x - centre;
        const double t2 = t * t;
        const double p01 = c[0] + c[1] * t;
        const double p23 = c[2] + c[3] * t;
        const double p45 = c[4] + c[5] * t;
        return (p01 + p23 * t2) + p45 * (t2 * t2);
    }

    // The polynomial near x, for a step d from x that is small beside the
    // width: p(x + d) = value + slope d + curve d^2 + O(d^3), the terms
    // worked out from x alone (before d is known).
    struct Taylor {
        double value, slope, curve;
        double operator()(double d) const { return (value + slope * d) + (curve * d) * d; }
    };
    Taylor taylorAt(double x) const {
        const double t = x - centre;
        const double t2 = t * t;
        return {(*this)(x), ((slope[0] + slope[1] * t) + t2 * (slope[2] + slope[3] * t)) + (t2 * t2) * slope[4],
                (curve[0] + curve[1] * t) + t2 * (curve[2] + curve[3] * t)};
    }

    double lowEnd() const { return low; }
    double highEnd() const { return high; }

private:
    double centre = 0.0;
    double low = 1.0;  // low > high: covers nothing
    double high = 0.0;
    double c[kDegree + 1] = {};
    // The derivative's coefficients, j c[j] (slope[j - 1]), and half the
    // second's, j (j - 1) / 2 c[j] (curve[j - 2]).
    double slope[kDegree] = {};
    double curve[kDegree - 1] = {};
};

inline double LocalFit::samplePoint(int j) {
    // cos((2j + 1) pi / 12), the Chebyshev points of degree 5, then -1, 0, 1.
    static constexpr double kPoints[kSamples] = {0.96592582628906829,
                                                 0.70710678118654752,
                                                 0.25881904510252076,
                                                 -0.25881904510252076,
                                                 -0.70710678118654752,
                                                 -0.96592582628906829,
                                                 -1.0,
                                                 0.0,
                                                 1.0};
    return kPoints[j];
}

template <class Function>
bool LocalFit::fit(double newCentre, double halfWidth, Function f, double tolerance) {
    double samples[kSamples];
    for (int j = 0; j < kSamples; ++j) samples[j] = f(newCentre + halfWidth * samplePoint(j));
    return fit(newCentre, halfWidth, samples, tolerance);
}

inline bool LocalFit::fit(double newCentre, double halfWidth, const double (&samples)[kSamples], double tolerance) {
    clear();
    if (!(halfWidth > 0.0)) return false;
    constexpr int n = kDegree + 1;
    // Newton's divided differences on the nodes scaled to -1..1.
    double node[n];
    double a[n];
    for (int j = 0; j < n; ++j) {
        node[j] = samplePoint(j);
        a[j] = samples[j];
    }
    for (int k = 1; k < n; ++k)
        for (int j = n - 1; j >= k; --j) a[j] = (a[j] - a[j - 1]) / (node[j] - node[j - k]);
    // Newton form to powers of u = (x - centre) / halfWidth.
    double u[n] = {};
    u[0] = a[n - 1];
    for (int k = n - 2; k >= 0; --k) {
        for (int j = n - 1; j >= 1; --j) u[j] = u[j - 1] - node[k] * u[j];
        u[0] = a[k] - node[k] * u[0];
    }
    // Then to powers of x - centre.
    double scale = 1.0;
    for (int j = 0; j < n; ++j) {
        c[j] = u[j] * scale;
        scale /= halfWidth;
    }
    centre = newCentre;
    for (int j = 1; j < n; ++j) slope[j - 1] = j * c[j];
    for (int j = 2; j < n; ++j) curve[j - 2] = 0.5 * (j * (j - 1)) * c[j];
    for (int j = n; j < kSamples; ++j) {
        const double exact = samples[j];
        if (!(std::fabs((*this)(newCentre + halfWidth * samplePoint(j)) - exact) <= tolerance * std::fabs(exact))) {
            clear();
            return false;
        }
    }
    low = newCentre - halfWidth;
    high = newCentre + halfWidth;
    return true;
}
