// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
#include "demo_material.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kSectionSeconds = 1.5;

// A small fixed generator, so every run makes the same material.
class Noise {
public:
    double next() {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<double>(state >> 11) / 9007199254740992.0 * 2.0 - 1.0;
    }

private:
    uint64_t state = 0x2545F4914F6CDD1DULL;
};

// Kick on every beat (falling sine), hat noise bursts between, at 120 bpm.
void drums(StereoBuffer& out, size_t begin, size_t frames, Noise& noise) {
    const double beat = 0.5 * kDemoSampleRate, half = beat / 2.0;
    double phase = 0.0;
    for (size_t i = 0; i < frames; ++i) {
        const double inBeat = std::fmod(static_cast<double>(i), beat) / kDemoSampleRate;
        if (inBeat == 0.0) phase = 0.0;
        const double pitch = 50.0 + 100.0 * std::exp(-inBeat * 30.0);
        phase += 2.0 * kPi * pitch / kDemoSampleRate;
        const double kick = 0.55 * std::sin(phase) * std::exp(-inBeat * 8.0);
        const double inHalf = std::fmod(static_cast<double>(i), half) / kDemoSampleRate;
        const double hat = 0.15 * noise.next() * std::exp(-inHalf * 60.0);
        out.left[begin + i] = static_cast<float>(kick + 0.8 * hat);
        out.right[begin + i] = static_cast<float>(kick + 1.2 * hat);
    }
}

// A C major chord of soft saw-like tones, spread a little across the sides.
void chord(StereoBuffer& out, size_t begin, size_t frames) {
    const double notes[] = {261.63, 329.63, 392.0, 523.25};
    for (size_t i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / kDemoSampleRate;
        const double envelope = std::min(1.0, t * 20.0) * std::exp(-t * 0.8);
        double left = 0.0, right = 0.0;
        for (int n = 0; n < 4; ++n)
            for (int harmonic = 1; harmonic <= 6; ++harmonic) {
                const double partial = std::sin(2.0 * kPi * notes[n] * harmonic * t) / harmonic;
                left += partial * (n % 2 == 0 ? 0.6 : 0.4);
                right += partial * (n % 2 == 0 ? 0.4 : 0.6);
            }
        out.left[begin + i] = static_cast<float>(0.18 * envelope * left);
        out.right[begin + i] = static_cast<float>(0.18 * envelope * right);
    }
}

// White noise through a resonant two-pole band-pass sweeping 100 Hz to 10 kHz.
void noiseSweep(StereoBuffer& out, size_t begin, size_t frames, Noise& noise) {
    double state[2][2] = {};
    for (size_t i = 0; i < frames; ++i) {
        const double position = static_cast<double>(i) / frames;
        const double centre = 100.0 * std::pow(100.0, position);
        const double f = 2.0 * std::sin(kPi * centre / kDemoSampleRate);
        float* sides[2] = {&out.left[begin + i], &out.right[begin + i]};
        for (int c = 0; c < 2; ++c) {
            // State-variable filter: state[c][0] low, state[c][1] band.
            const double input = noise.next();
            const double high = input - state[c][0] - 0.3 * state[c][1];
            state[c][1] += f * high;
            state[c][0] += f * state[c][1];
            *sides[c] = static_cast<float>(0.3 * state[c][1]);
        }
    }
}

}  // namespace

StereoBuffer demoMaterial() {
    const size_t section = static_cast<size_t>(kSectionSeconds * kDemoSampleRate);
    StereoBuffer out(3 * section);
    Noise noise;
    drums(out, 0, section, noise);
    chord(out, section, section);
    noiseSweep(out, 2 * section, section, noise);
    // Peak at -3 dBFS, leaving room for plug-ins that add level.
    float peak = 0.0f;
    for (size_t i = 0; i < out.frames(); ++i) peak = std::max({peak, std::fabs(out.left[i]), std::fabs(out.right[i])});
    const float scale = peak > 0.0f ? 0.7079f / peak : 1.0f;
    for (size_t i = 0; i < out.frames(); ++i) {
        out.left[i] *= scale;
        out.right[i] *= scale;
    }
    return out;
}
