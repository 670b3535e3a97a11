// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// A double-precision model of the compressor written from its defining
// formulas (detector units, geometric attack, linear or automatic release,
// squared-b smoother, base-2 gain law with knee blend), for comparing the
// plug-in's signals against. Settings are given in their units.
#pragma once

#include <algorithm>
#include <cmath>
#include <deque>
#include <limits>
#include <utility>

constexpr double kReferencePi = 3.14159265358979323846;

struct CompressorSettings {
    double rate = 44100.0;
    double thresholdDb = 0.0;
    double ratio = 1.0;  // infinity: limit to the threshold
    double knee = 0.0;
    double attackMs = 0.0;
    double releaseMs = 5.0;
    bool arc = false;
};

// Unit values of the host's 0..1 parameters, from the parameter table.
inline double ratioOf(float v) {
    const double x = v;
    if (x <= 0.5) return x + 0.5;
    const double r = (x - 0.5) * 20.0 + 1.0;
    return r <= 10.0 + 1e-6 ? r : std::numeric_limits<double>::infinity();
}
inline double decibelGain(double db) { return std::pow(10.0, db / 20.0); }
inline double hostGain(float v) { return std::pow(10.0, 3.0 * (static_cast<double>(v) - 0.5)); }

// The smoother's coefficient; below the rate where b^2 = 5/4 (its minimum,
// 0.75) it is held there, as the formula climbs past 1 lower down.
inline double referenceSmoothing(double rate) {
    const double turnRate = 1000.0 * kReferencePi / std::acos(2.0 - std::sqrt(1.25));
    if (rate <= turnRate) return 0.75;
    const double b = 2.0 - std::cos(kReferencePi / (rate / 1000.0));
    return b * b - std::sqrt(b * b - 1.0);
}

// Gain in base-2 units for an overshoot o >= 0 (log2 of level over threshold).
inline double referenceGainLog2(const CompressorSettings& s, double overshoot, double thresholdLog2) {
    if (std::isinf(s.ratio)) return -overshoot;
    if (s.ratio < 1.0) return overshoot * (1.0 / s.ratio - 1.0);
    const double x = overshoot * s.ratio / thresholdLog2;
    return -overshoot * ((1.0 - s.knee) * (1.0 - 1.0 / s.ratio) + s.knee * x / (1.0 + x));
}

// Settled gain in dB for a constant input of the given amplitude.
inline double settledGainDb(const CompressorSettings& s, double amplitude) {
    const double level = amplitude * 65536.0 + 1e-6;
    const double threshold = decibelGain(s.thresholdDb) * 65536.0 + 1e-6;
    if (level <= threshold) return 0.0;
    const double gainLog2 = referenceGainLog2(s, std::log2(level / threshold), std::log2(threshold));
    return 20.0 * std::log10(std::exp2(gainLog2));
}

class ReferenceCompressor {
public:
    explicit ReferenceCompressor(const CompressorSettings& settings) { configure(settings); }

    // New settings; the detector and the delay keep running.
    void configure(const CompressorSettings& settings) {
        s = settings;
        perMs = s.rate / 1000.0;
        a = referenceSmoothing(s.rate);
        threshold = decibelGain(s.thresholdDb) * 65536.0 + 1e-6;
        attack = s.attackMs == 0.0 ? 1.0 : std::min(1.0, 1.0 / (s.attackMs * perMs));
    }

    std::pair<double, double> process(double left, double right) {
        delay.emplace_back(left, right);
        const double f = std::max(std::fabs(left), std::fabs(right)) * 65536.0 + 1e-6;
        if (e < f) {
            e = std::exp(std::log(e) + attack * (std::log(f) - std::log(e)));
        } else {
            const double releaseMs = s.arc ? (1.0 - std::min(gain, 1.0 / gain)) * 1995.0 + 5.0 : s.releaseMs;
            e -= (e - f) / (releaseMs * perMs);
        }
        h = e + a * (h - e);
        gain = h > threshold ? std::exp2(referenceGainLog2(s, std::log2(h / threshold), std::log2(threshold))) : 1.0;
        std::pair<double, double> out = {0.0, 0.0};
        if (delay.size() > 7) {
            out = {delay.front().first * gain, delay.front().second * gain};
            delay.pop_front();
        }
        return out;
    }

    double smoothed() const { return h; }
    double lastGain() const { return gain; }

private:
    CompressorSettings s;
    double perMs = 44.1, a = 0.0, threshold = 0.0, attack = 1.0;
    double e = 1e-6, h = 1e-6, gain = 1.0;
    std::deque<std::pair<double, double>> delay;
};
