// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// Independent double-precision models of the two-band chorus, written from
// the formulas (direct-form convolution, absolute-time delay history), to
// compare the plug-in and its engines against.
#pragma once

#include <algorithm>
#include <cmath>
#include <vector>

namespace reference {

constexpr double kPi = 3.14159265358979323846;

// The windowed-sinc low-pass: ideal response times a fifth-power Hann window.
inline std::vector<double> lowPass(double cutoff, double rate, int taps) {
    const int m = (taps - 1) / 2;
    const double f = std::isnan(cutoff) ? 0.0 : std::clamp(cutoff, 0.0, rate / 2);
    const double w0 = 2 * kPi * f / rate;
    std::vector<double> h(taps);
    for (int i = 0; i < taps; ++i) {
        const int k = std::abs(i - m);
        const double ideal = k == 0 ? w0 / kPi : std::sin(k * w0) / (k * kPi);
        h[i] = ideal * std::pow((std::cos(kPi * k / m) + 1) / 2, 5);
    }
    return h;
}

inline std::vector<double> convolve(const std::vector<double>& h, const std::vector<float>& x) {
    std::vector<double> y(x.size(), 0.0);
    for (size_t n = 0; n < x.size(); ++n)
        for (size_t k = 0; k < h.size() && k <= n; ++k) y[n] += h[k] * x[n - k];
    return y;
}

inline double crossover(float value, double rate) { return (rate / 2 - 20) * value + 20; }

// The host's normalised settings of one voice.
struct VoiceSettings {
    float voices, delay, feedback, shape, range, lfo;
};

class Voice {
public:
    Voice(double rate, const VoiceSettings& s)
        : taps(std::min(4, 1 + static_cast<int>(std::floor(3.0 * s.voices)))),
          longest((513 + std::floor(rate * 0.05)) - 512),
          base(longest * (s.delay * 0.995 + 0.005)),
          depth(0.1 + 0.9 * s.range),
          gain(s.feedback * 0.9 / taps),
          sine(s.shape > 0.5f),
          increment(static_cast<float>((0.1 + 9.9 * s.lfo) / rate)) {}

    // Wave of tap i at an LFO phase (cycles): 0 -> 1 -> 0 -> -1 -> 0 per cycle.
    static double wave(bool sine, double phase, int i, int taps) {
        const double angle = 2 * kPi * (phase + i / (2.0 * taps));
        return sine ? std::sin(angle) : 2 / kPi * std::asin(std::sin(angle));
    }
    double tapDelay(double phase, int i) const {
        return std::min(((wave(sine, phase, i, taps) + 1) * depth / 2 + 1 - depth) * base, base);
    }

    void process(double inL, double inR, double& outL, double& outR) {
        const double now = static_cast<double>(left.size());
        left.push_back(inL);
        right.push_back(inR);
        outL = outR = 0;
        for (int i = 0; i < taps; ++i) {
            // Each tap reads the line tap + 1 frames before the frame just written.
            const double t = now - tapDelay(phase, i) - 1;
            outL += at(left, t);
            outR += at(right, t);
        }
        left.back() += gain * outL;
        right.back() += gain * outR;
        // The LFO phase is a 32-bit accumulator in the engine; follow it exactly.
        phase += increment;
        if (phase >= 1.0f) phase -= 1.0f;
    }

    const int taps;
    const double longest, base, depth, gain;
    const bool sine;

private:
    static double sampleAt(const std::vector<double>& line, double i) {
        return i < 0 ? 0.0 : line[static_cast<size_t>(i)];
    }
    static double at(const std::vector<double>& line, double t) {
        const double i0 = std::floor(t);
        const double f = t - i0;
        return (1 - f) * sampleAt(line, i0) + f * sampleAt(line, i0 + 1);
    }

    const float increment;
    float phase = 0.0f;
    std::vector<double> left, right;
};

// The whole plug-in from a fresh start: 17 values in parameter order.
struct ChorusOutput {
    std::vector<double> left, right;
};

inline ChorusOutput chorus(const float (&p)[17], double rate, const std::vector<float>& inL,
                           const std::vector<float>& inR) {
    const std::vector<double> h = lowPass(crossover(p[0], rate), rate, 51);
    const std::vector<double> lowL = convolve(h, inL), lowR = convolve(h, inR);
    Voice lowVoice(rate, {p[1], p[2], p[3], p[4], p[5], p[6]});
    Voice highVoice(rate, {p[9], p[10], p[11], p[12], p[13], p[14]});
    ChorusOutput out{std::vector<double>(inL.size()), std::vector<double>(inL.size())};
    for (size_t n = 0; n < inL.size(); ++n) {
        const double dl = n >= 25 ? inL[n - 25] : 0.0, dr = n >= 25 ? inR[n - 25] : 0.0;
        const double highL = dl - lowL[n], highR = dr - lowR[n];
        double lwL, lwR, hwL, hwR;
        lowVoice.process(lowL[n], lowR[n], lwL, lwR);
        highVoice.process(highL, highR, hwL, hwR);
        out.left[n] = highL * p[16] + lowL[n] * p[8] + hwL * p[15] + lwL * p[7];
        out.right[n] = highR * p[16] + lowR[n] * p[8] + hwR * p[15] + lwR * p[7];
    }
    return out;
}

}  // namespace reference
