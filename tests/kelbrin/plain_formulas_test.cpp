// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// Kelbrin against its own build on the plain formulas (KelbrinPlainFormulas,
// compiled with KELBRIN_PLAIN_FORMULAS: the gain law on every frame,
// std::pow on every rise, no fits, leads or log-domain attack), both loaded
// and driven through the descriptor as a host drives them: the samples are
// the same, bit for bit, still and under automation.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>

#include "plugin_under_test.h"
#include "signals.h"

namespace {

// The host's eight values for a block, given its first frame.
using Values = std::function<void(size_t frame, float (&values)[8])>;

Values still(const float (&fixed)[8]) {
    return [&fixed](size_t, float(&values)[8]) { std::memcpy(values, fixed, sizeof values); };
}

// A triangle over 0..1 with the given period in frames.
float triangle(size_t frame, size_t period, size_t offset) {
    const double phase = static_cast<double>((frame + offset) % period) / static_cast<double>(period);
    return static_cast<float>(phase < 0.5 ? 2.0 * phase : 2.0 - 2.0 * phase);
}

StereoBuffer renderWith(const char* product, float rate, int32_t block, const StereoBuffer& in, const Values& at) {
    auto fx = startPlugin(product, rate, block);
    StereoBuffer out(in.frames());
    float values[8];
    for (size_t done = 0; done < in.frames(); done += block) {
        const int32_t frames = static_cast<int32_t>(std::min<size_t>(block, in.frames() - done));
        at(done, values);
        for (int i = 0; i < 8; ++i) fx->setParameter(i, values[i]);
        fx->processReplacing(&in.left[done], &in.right[done], &out.left[done], &out.right[done], frames);
    }
    return out;
}

// Noise whose loudness moves: bursts over a slow swell of 60 dB, scaled.
StereoBuffer movingNoise(size_t frames, uint32_t seed, double scale) {
    StereoBuffer in(noise(frames, seed), noise(frames, seed + 1));
    for (size_t i = 0; i < frames; ++i) {
        const double swell = std::pow(10.0, -1.5 * (1.0 + std::sin(static_cast<double>(i) * 2e-4)));
        const double burst = (i / 5000) % 3 == 2 ? 20.0 : 1.0;
        in.left[i] = static_cast<float>(in.left[i] * swell * burst * scale);
        in.right[i] = static_cast<float>(in.right[i] * swell * burst * scale);
    }
    return in;
}

}  // namespace

TEST(KelbrinPlainFormulas, GiveTheSamplesOfTheFastBuildBitForBit) {
    // Settings that keep each fast path busy: the fits and the lead under
    // ARC, the standby under a law that moves every block, the log-domain
    // attack at slow attacks, the series' bound at inputs far above full
    // scale, and every parameter swept as peers.sh sweeps them.
    static const float kHardArc[8] = {0.5f, 0.5f, 0.9f, 0.001f, 0.0f, 0.5f, 1.0f, 0.5f};
    static const float kSlowAttack[8] = {0.5f, 0.5f, 0.9f, 0.5f, 0.1f, 0.5f, 1.0f, 0.5f};
    static const float kLogDomainNoArc[8] = {0.5f, 0.3f, 0.7f, 0.05f, 0.3f, 0.2f, 0.0f, 0.5f};
    static const float kExpansion[8] = {0.5f, 0.6f, 0.1f, 0.01f, 0.2f, 0.4f, 1.0f, 0.5f};
    static const float kFarAbove[8] = {0.5f, 0.0f, 0.65f, 0.03f, 0.0f, 0.0f, 0.0f, 0.5f};
    const Values automated = [](size_t frame, float(&values)[8]) {
        for (int i = 0; i < 8; ++i) values[i] = triangle(frame, 44100, static_cast<size_t>(i) * 5000);
    };
    const Values lawEveryBlock = [](size_t frame, float(&values)[8]) {
        std::memcpy(values, kHardArc, sizeof values);
        values[1] = 0.4f + 0.3f * triangle(frame, 30000, 0);
        values[2] = 0.6f + 0.4f * triangle(frame, 17000, 0);
        values[5] = triangle(frame, 9000, 0);
    };
    struct Case {
        const char* name;
        float rate;
        int32_t block;
        double scale;  // of the input's loudness
        Values values;
    };
    const Case cases[] = {
        {"-30 dB 9:1, half knee, 0.2 ms, ARC", 44100.0f, 512, 1.0, still(kHardArc)},
        {"the same at 100 ms attack", 44100.0f, 512, 1.0, still(kSlowAttack)},
        {"10 ms attack, no ARC", 48000.0f, 256, 1.0, still(kLogDomainNoArc)},
        {"0.5:1 expansion, ARC, 96 kHz", 96000.0f, 333, 1.0, still(kExpansion)},
        {"far above full scale, 6 ms attack", 44100.0f, 512, 1e30, still(kFarAbove)},
        {"every parameter swept", 44100.0f, 512, 1.0, automated},
        {"law moving every 64 frames", 44100.0f, 64, 1.0, lawEveryBlock},
        {"every parameter swept, 8 kHz", 8000.0f, 100, 1.0, automated},
    };
    const size_t n = 300000;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const StereoBuffer in = movingNoise(n, 71, k.scale);
        const StereoBuffer fast = renderWith("Kelbrin", k.rate, k.block, in, k.values);
        const StereoBuffer plain = renderWith("KelbrinPlainFormulas", k.rate, k.block, in, k.values);
        size_t compressed = 0;
        for (size_t i = 0; i < n; ++i) {
            uint32_t a, b;
            std::memcpy(&a, &fast.left[i], 4);
            std::memcpy(&b, &plain.left[i], 4);
            ASSERT_EQ(a, b) << "left, frame " << i;
            std::memcpy(&a, &fast.right[i], 4);
            std::memcpy(&b, &plain.right[i], 4);
            ASSERT_EQ(a, b) << "right, frame " << i;
            compressed += i >= 7 && fast.left[i] != in.left[i - 7];
        }
        // Where input and output gain stay at 0 dB, the gain law shaped most
        // frames.
        float first[8];
        k.values(0, first);
        if (first[0] == 0.5f && first[7] == 0.5f) {
            EXPECT_GT(compressed, n / 2);
        }
    }
}
