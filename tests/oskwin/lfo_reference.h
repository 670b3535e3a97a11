// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// Independent double-precision model of the LFO waveforms and of the whole
// Oskwin signal path, written from the waveform shapes (break points over
// one period) and the gain laws, not from the engine's half-cycle formulas.
#pragma once

#include <cmath>
#include <cstddef>
#include <vector>

#include "plugin_instance.h"

namespace lfo_reference {

constexpr double kTwoPi = 6.283185307179586;

struct Point {
    double phase, value;
};

// Straight lines between break points over one period [0, 1].
inline double piecewise(const std::vector<Point>& points, double phase) {
    for (size_t i = 1; i < points.size(); ++i) {
        if (phase <= points[i].phase) {
            const Point& a = points[i - 1];
            const Point& b = points[i];
            return a.value + (b.value - a.value) * (phase - a.phase) / (b.phase - a.phase);
        }
    }
    return points.back().value;
}

// Kind 0 sine, 1 triangle, 2 sawtooth, 3 ramp, 4 square; phase in [0, 1).
inline double wave(int kind, double phase) {
    switch (kind) {
        case 0: return std::sin(kTwoPi * phase);
        case 1: return piecewise({{0, 0}, {0.25, 1}, {0.75, -1}, {1, 0}}, phase);
        case 2: return piecewise({{0, 0}, {0.4, 1}, {0.6, -1}, {1, 0}}, phase);
        case 3: return piecewise({{0, 0}, {0.1, 1}, {0.9, -1}, {1, 0}}, phase);
        default: return piecewise({{0, 0}, {0.05, 1}, {0.45, 1}, {0.55, -1}, {0.95, -1}, {1, 0}}, phase);
    }
}

inline double fraction(double x) { return x - std::floor(x); }

inline double frequencyHz(double v) { return 0.01 + (50.0 - 0.01) * v; }

// Parameter values as sent to the plug-in, in table order (usually 0..1;
// the formulas take any finite value).
struct Settings {
    float lfo1Type, lfo1Phase, lfo2Type, lfo2Phase, mix, initialPhase, frequency, range, effectType, wet, output;
};

// trunc(5 v) limited to the five kinds (NaN: the sine).
inline int kindOf(double v) { return v >= 0.8 ? 4 : v > 0.0 ? static_cast<int>(5.0 * v) : 0; }

// Sends every value of `s` through the descriptor.
inline void apply(PluginInstance& fx, const Settings& s) {
    const float values[] = {s.lfo1Type,  s.lfo1Phase, s.lfo2Type,   s.lfo2Phase, s.mix,   s.initialPhase,
                            s.frequency, s.range,     s.effectType, s.wet,       s.output};
    for (int i = 0; i < 11; ++i) fx.setParameter(i, values[i]);
}

struct Phases {
    double lfo1, lfo2;
};

inline Phases startPhases(const Settings& s) {
    return {fraction(s.initialPhase + s.lfo1Phase), fraction(s.initialPhase + s.lfo2Phase)};
}

// Renders `in` from the running phases, which it advances.
inline StereoBuffer render(const StereoBuffer& in, const Settings& s, double rate, Phases& phases) {
    const double step = frequencyHz(s.frequency) / rate;
    const double r = s.range;
    const double dry = (1.0 - s.wet) * 2.0 * s.output;
    StereoBuffer out(in.frames());
    for (size_t n = 0; n < in.frames(); ++n) {
        const double x =
            r * ((1.0 - s.mix) * wave(kindOf(s.lfo1Type), phases.lfo1) + s.mix * wave(kindOf(s.lfo2Type), phases.lfo2));
        double gainL, gainR;
        if (s.effectType >= 0.5) {
            gainL = 1.0 - r / 2.0 + x / 2.0;
            gainR = 1.0 - r / 2.0 - x / 2.0;
        } else {
            gainL = gainR = 1.0 - r + (x + r) / 2.0;
        }
        out.left[n] = static_cast<float>((s.wet * gainL + dry) * in.left[n]);
        out.right[n] = static_cast<float>((s.wet * gainR + dry) * in.right[n]);
        phases.lfo1 = fraction(phases.lfo1 + step);
        phases.lfo2 = fraction(phases.lfo2 + step);
    }
    return out;
}

inline StereoBuffer render(const StereoBuffer& in, const Settings& s, double rate) {
    Phases phases = startPhases(s);
    return render(in, s, rate, phases);
}

}  // namespace lfo_reference
