// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// The envelope's rise in its forms against e (f / e)^k with std::pow, bit
// for bit; the detector input against std::max of the magnitudes; the
// logarithm pairs against long double.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "compressor.h"
#include "compressor_inspection.h"
#include "cpu_dispatch.h"
#include "detector_input.h"
#include "envelope_attack.h"
#include "float_bits.h"
#include "signals.h"

struct LogDomainAttackInspection {
    explicit LogDomainAttackInspection(const LogDomainAttack& attack) : a(attack) {}
    bool carries() const { return !a.fresh; }
    long double carriedLog() const { return static_cast<long double>(a.gHigh) + static_cast<long double>(a.gLow); }
    const LogDomainAttack& a;
};

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// The detector input as the compressor first formed it.
double plainDetectorInput(float left, float right) {
    double peak = std::max(std::fabs(static_cast<double>(left)), std::fabs(static_cast<double>(right)));
    if (!(peak <= FLT_MAX)) peak = FLT_MAX;
    return peak * 65536.0 + 1e-6;
}

TEST(DetectorInput, IsTheLouderMagnitudeWithNaNAndInfinityAsTheLargestFloat) {
    const float values[] = {0.0f,  -0.0f,   1e-45f,  -1e-45f,  FLT_MIN, -FLT_MIN, 0.5f, -0.5f, 1.0f,
                            -1.0f, 3.0e38f, FLT_MAX, -FLT_MAX, kInf,    -kInf,    kNaN, -kNaN};
    for (float l : values)
        for (float r : values)
            EXPECT_EQ(doubleBits(detectorInput(l, r)), doubleBits(plainDetectorInput(l, r))) << l << " " << r;
    // A NaN on the right is passed over where the left is a number, as
    // std::max(|left|, |right|) does.
    EXPECT_EQ(detectorInput(0.25f, kNaN), 0.25 * 65536.0 + 1e-6);
    EXPECT_EQ(detectorInput(kNaN, 0.25f), static_cast<double>(FLT_MAX) * 65536.0 + 1e-6);
    const std::vector<float> a = noise(4096, 11, 2.0f), b = noise(4096, 12, 2.0f);
    for (size_t i = 0; i < a.size(); ++i) ASSERT_EQ(detectorInput(a[i], b[i]), plainDetectorInput(a[i], b[i])) << i;
}

// The envelope frame by frame from the formulas: the rise with std::pow, the
// release linear or (with ARC, the gain staying 1) over 5 ms.
class PlainEnvelope {
public:
    PlainEnvelope(float attack, float releaseCoefficient, float samplesPerMs, bool arc)
        : k(attack), rate(releaseCoefficient), unityFrames(5.0 * samplesPerMs), automatic(arc) {}
    double operator()(float left, float right) {
        const double f = plainDetectorInput(left, right);
        if (e < f)
            e = k == 1.0 ? f : e * std::pow(f / e, k);
        else if (automatic)
            e -= (e - f) / unityFrames;
        else
            e -= (e - f) * rate;
        return e;
    }

private:
    double k, rate, unityFrames;
    bool automatic;
    double e = 1e-6;
};

enum class Shape { Noise, Bursts, Swell, Steady, Sine, FarAbove };

// Each burst's loudness for Shape::FarAbove: from 60 dB to 720 dB above full
// scale, where a rise's exponent k ln(f / e) reaches past 0.3.
constexpr float kFarAboveLoudness[] = {1e3f, 1e12f, 1e25f, 1e36f};

std::vector<float> shaped(Shape shape, size_t n, uint32_t seed) {
    std::vector<float> x = noise(n, seed, 0.5f);
    for (size_t i = 0; i < n; ++i) {
        switch (shape) {
            case Shape::Noise: break;
            // Silence, then full level: rises of up to 170 dB at once.
            case Shape::Bursts: x[i] = (i / 3000) % 2 ? 2.0f * x[i] : 0.0f; break;
            // A slow swell over 60 dB, so the envelope creeps.
            case Shape::Swell: x[i] *= static_cast<float>(std::pow(10.0, -1.5 * (1.0 + std::sin(i * 1e-4)))); break;
            // A constant: the envelope closes in on it, (f / e)^k nearly 1.
            case Shape::Steady: x[i] = 0.3f; break;
            case Shape::Sine: x[i] = 0.7f * static_cast<float>(std::sin(i * 0.05)); break;
            // Silence, then bursts far above full scale.
            case Shape::FarAbove: x[i] = (i / 2000) % 2 ? x[i] * kFarAboveLoudness[(i / 4000) % 4] : 0.0f; break;
        }
    }
    return x;
}

TEST(EnvelopeAttack, EveryFormRisesAsStdPowRoundsThePowerWhateverTheRuns) {
    struct Case {
        float rate;
        float attack;  // host value: 200 v ms
        float release;
        float arc;
        Shape shape;
    };
    const Case cases[] = {
        {44100.0f, 0.5f, 0.0f, 0.0f, Shape::Noise},
        {44100.0f, 1.0f, 0.0f, 1.0f, Shape::Noise},
        {44100.0f, 0.125f, 0.3f, 0.0f, Shape::Noise},
        {96000.0f, 0.5f, 0.0f, 1.0f, Shape::Noise},
        {192000.0f, 0.2f, 0.1f, 0.0f, Shape::Noise},
        {44100.0f, 0.5f, 0.0f, 0.0f, Shape::Bursts},
        {48000.0f, 1.0f, 0.02f, 1.0f, Shape::Bursts},
        {44100.0f, 0.25f, 0.0f, 0.0f, Shape::Swell},
        {96000.0f, 0.75f, 0.5f, 1.0f, Shape::Swell},
        {44100.0f, 0.5f, 0.0f, 0.0f, Shape::Steady},
        {44100.0f, 0.3f, 0.0f, 1.0f, Shape::Sine},
        {44100.0f, 0.001f, 0.0f, 1.0f, Shape::Noise},  // power
        {44100.0f, 0.05f, 0.0f, 0.0f, Shape::Bursts},
        {8000.0f, 1.0f, 0.0f, 0.0f, Shape::Noise},
        {44100.0f, 0.02f, 0.0f, 1.0f, Shape::Noise},
        {44100.0f, 0.02f, 0.0f, 0.0f, Shape::Bursts},  // power
        // The log-domain attack's largest coefficients (2^-8 at 5.8 ms and
        // 44.1 kHz) and smaller ones, far above full scale: exponents from
        // small to far beyond its series' bound.
        {44100.0f, 0.03f, 0.0f, 0.0f, Shape::FarAbove},
        {44100.0f, 0.05f, 0.0f, 1.0f, Shape::FarAbove},
        {96000.0f, 0.2f, 0.0f, 0.0f, Shape::FarAbove},
    };
    const size_t n = 120000;
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.rate << " Hz, attack " << k.attack << ", shape "
                                        << static_cast<int>(k.shape));
        const std::vector<float> left = shaped(k.shape, n, 21), right = shaped(k.shape, n, 22);
        Compressor c;
        c.setSampleRate(k.rate);
        c.setAttack(k.attack);
        c.setRelease(k.release);
        c.setArc(k.arc);  // threshold 0 dB: no gain, so ARC releases over 5 ms
        c.reset();
        PlainEnvelope plain(inspect(c).attackCoefficient(), inspect(c).releaseCoefficient(),
                            inspect(c).samplesPerMillisecond(), k.arc != 0.0f);
        // Runs of every length from 1 to 700 frames, in place.
        std::vector<float> l = left, r = right;
        std::mt19937 lengths(5);
        double expected = 1e-6;
        size_t done = 0;
        while (done < n) {
            const size_t run = std::min<size_t>(n - done, 1 + lengths() % 700);
            c.processRun(&l[done], &r[done], &l[done], &r[done], static_cast<int32_t>(run));
            for (size_t i = done; i < done + run; ++i) expected = plain(left[i], right[i]);
            done += run;
            ASSERT_EQ(doubleBits(inspect(c).envelopeLevel()), doubleBits(expected)) << "after frame " << done;
        }
    }
}

#if defined(KELBRIN_LOG_DOMAIN_ATTACK)

// The compressor's frame loop, the envelope only, over pieces of 64.
template <class Check>
void runLogDomain(const std::vector<float>& left, const std::vector<float>& right, float k, double rate, Check check) {
    double envelope = 1e-6;
    PieceLogs logs;
    for (size_t start = 0; start < left.size(); start += PieceLogs::kLongestPiece) {
        const int32_t frames = static_cast<int32_t>(std::min<size_t>(PieceLogs::kLongestPiece, left.size() - start));
        LogDomainAttack attack(k, logs);
        attack.startPiece(&left[start], &right[start], frames);
        for (int32_t i = 0; i < frames; ++i) {
            const double input = detectorInput(left[start + i], right[start + i]);
            const bool rising = attack.rises(envelope, input, i);
            const double before = envelope;
            if (rising) {
                envelope = attack.rise(envelope, input, i);
            } else {
                envelope -= (envelope - input) * rate;
                attack.fell();
            }
            check(start + i, rising, before, input, envelope, attack);
        }
    }
}

TEST(LogDomainAttack, RisesAsStdPowRoundsThePowerAndCarriesTheLogarithm) {
    if (!cpuRunsAvx2WithFma()) GTEST_SKIP() << "the CPU runs no AVX2 with fused multiply-adds";
    // Coefficients over the whole range it takes, from the largest down.
    // The attack's coefficients are floats, 1 / (ms x samples per ms).
    const float coefficients[] = {0x1p-8f,
                                  1.0f / (10.0f * 44.1f),
                                  0x1p-10f,
                                  1.0f / (50.0f * 44.1f),
                                  1.0f / (200.0f * 44.1f),
                                  1.0f / (200.0f * 192.0f),
                                  1.0f / (37.3f * 48.0f)};
    // Noise, and bursts after silence far above full scale, where the
    // exponent k g reaches far beyond the series' bound.
    const size_t n = 400000;
    const std::vector<float> noiseLeft = noise(n, 31), noiseRight = noise(n, 32);
    const std::vector<float> farLeft = shaped(Shape::FarAbove, n, 33), farRight = shaped(Shape::FarAbove, n, 34);
    for (int signal = 0; signal < 2; ++signal)
        for (float k : coefficients) {
            SCOPED_TRACE(testing::Message() << k << (signal ? ", far above full scale" : ", noise"));
            const std::vector<float>& left = signal ? farLeft : noiseLeft;
            const std::vector<float>& right = signal ? farRight : noiseRight;
            ASSERT_TRUE(LogDomainAttack::takes(k));
            size_t rises = 0, carried = 0;
            long double worstLog = 0.0L;
            runLogDomain(
                left, right, k, 1.0 / 220.5,
                [&](size_t frame, bool rising, double before, double input, double after,
                    const LogDomainAttack& attack) {
                    ASSERT_EQ(rising, before < input) << frame;
                    if (!rising) return;
                    ++rises;
                    ASSERT_EQ(doubleBits(after), doubleBits(before * std::pow(input / before, static_cast<double>(k))))
                        << frame;
                    const LogDomainAttackInspection carry(attack);
                    if (!carry.carries() || frame % PieceLogs::kLongestPiece == PieceLogs::kLongestPiece - 1) return;
                    // The carried g against ln(next input / envelope).
                    ++carried;
                    const double next = detectorInput(left[frame + 1], right[frame + 1]);
                    const long double g =
                        std::log(static_cast<long double>(next)) - std::log(static_cast<long double>(after));
                    worstLog = std::max(worstLog, std::fabs(carry.carriedLog() - g));
                });
            // Most rising frames go on from the carried logarithm, which stays
            // within its stated error (2^-49.6; long double resolves 2^-58).
            EXPECT_GT(static_cast<double>(carried), 0.8 * static_cast<double>(rises));
            EXPECT_LT(worstLog, 0x1p-49L);
        }
}

TEST(LogDomainAttack, StartsFromTheLogarithmOfInputOverEnvelopeWithBothLowParts) {
    if (!cpuRunsAvx2WithFma()) GTEST_SKIP() << "the CPU runs no AVX2 with fused multiply-adds";
    // A rise after a fall starts g = ln f - ln e afresh from the two
    // logarithm pairs: within 2^-56 of it (each pair within 2^-58), where the
    // carried logarithm's error budget leaves it room. Envelopes and inputs
    // over the compressor's levels, from silence to far above full scale
    // (logarithms up to about 100, whose double alone is good only to 2^-47).
    std::mt19937_64 random(13);
    std::uniform_real_distribution<double> exponent(std::log(1e-6), std::log(1e43));
    std::uniform_real_distribution<double> above(0.0, 30.0);
    PieceLogs logs;
    long double worst = 0.0L;
    for (int j = 0; j < 100000; ++j) {
        const double envelope = std::exp(exponent(random));
        // An input above the envelope, as a float sample gives it.
        const float sample = static_cast<float>(std::min((envelope * std::exp(above(random))) / 65536.0, 3e38));
        const double input = detectorInput(sample, 0.0f);
        if (!(input > envelope)) continue;
        const float right = 0.0f;
        LogDomainAttack attack(0x1p-9f, logs);
        attack.startPiece(&sample, &right, 1);
        ASSERT_TRUE(attack.rises(envelope, input, 0)) << envelope << " " << input;
        const long double g = std::log(static_cast<long double>(input)) - std::log(static_cast<long double>(envelope));
        worst = std::max(worst, std::fabs(LogDomainAttackInspection(attack).carriedLog() - g));
    }
    EXPECT_LE(worst, 0x1p-56L);
}

__attribute__((target("avx2,fma"))) void fourLogs(const double* x, LogPair* out) {
    __m256d high, low;
    naturalLogPairs(_mm256_loadu_pd(x), high, low);
    double highs[4], lows[4];
    _mm256_storeu_pd(highs, high);
    _mm256_storeu_pd(lows, low);
    for (int j = 0; j < 4; ++j) out[j] = {highs[j], lows[j]};
}

TEST(LogPair, NaturalLogPairsAreWithin2ToMinus58OfTheLogarithm) {
    if (!cpuRunsAvx2WithFma()) GTEST_SKIP() << "the CPU runs no AVX2 with fused multiply-adds";
    // The compressor's levels, 1e-6 up to FLT_MAX x 65536, values about 1
    // and at the table's steps.
    std::vector<double> xs;
    std::mt19937_64 random(9);
    std::uniform_real_distribution<double> exponent(std::log(1e-6), std::log(static_cast<double>(FLT_MAX) * 65536.0));
    for (int i = 0; i < 200000; ++i) xs.push_back(std::exp(exponent(random)));
    for (int i = -300; i <= 300; ++i) xs.push_back(1.0 + i * 0x1p-40);
    for (int i = 0; i <= 256; ++i) {
        xs.push_back(1.0 + i / 128.0);
        xs.push_back(std::nextafter(1.0 + i / 128.0, 0.0));
        xs.push_back(std::ldexp(1.0 + i / 256.0, i - 128));
    }
    while (xs.size() % 4) xs.push_back(2.0);
    long double worst = 0.0L;
    for (size_t i = 0; i < xs.size(); i += 4) {
        LogPair four[4];
        fourLogs(&xs[i], four);
        for (int j = 0; j < 4; ++j) {
            const double x = xs[i + j];
            const LogPair one = naturalLogPair(x);
            ASSERT_EQ(doubleBits(four[j].high), doubleBits(one.high)) << x;  // the lanes do what one value does
            ASSERT_EQ(doubleBits(four[j].low), doubleBits(one.low)) << x;
            ASSERT_LE(std::fabs(one.low), std::ldexp(std::fabs(one.high), -53)) << x;
            // high - ln x is exact in long double (the two are that close).
            const long double error = (one.high - std::log(static_cast<long double>(x))) + one.low;
            worst = std::max(worst, std::fabs(error));
        }
    }
    EXPECT_LE(worst, 0x1p-57L);  // 2^-58 and the long double logarithm's own error
}

TEST(PieceLogs, HoldTheLogsOfEveryFramesDetectorInputAndOfTheirRatios) {
    if (!cpuRunsAvx2WithFma()) GTEST_SKIP() << "the CPU runs no AVX2 with fused multiply-adds";
    std::vector<float> left = noise(64, 41, 2.0f), right = noise(64, 42, 2.0f);
    left[3] = kNaN, right[9] = kInf, left[17] = -0.0f, right[17] = 0.0f, left[30] = 1e-40f;
    for (int32_t frames : {64, 63, 5, 4, 1}) {
        PieceLogs logs;
        logs.fill(left.data(), right.data(), frames);
        for (int32_t i = 0; i < frames; ++i) {
            const LogPair one = naturalLogPair(detectorInput(left[i], right[i]));
            ASSERT_EQ(doubleBits(logs.inputHigh[i]), doubleBits(one.high)) << frames << " " << i;
            ASSERT_EQ(doubleBits(logs.inputLow[i]), doubleBits(one.low)) << frames << " " << i;
            if (i + 1 == frames) continue;
            // stepHigh + stepLow = (high' + low') - (high + low), exactly but
            // for the rounding of the low parts' sum.
            const long double highs = static_cast<long double>(logs.inputHigh[i + 1]) - logs.inputHigh[i];
            const long double lows = static_cast<long double>(logs.inputLow[i + 1]) - logs.inputLow[i];
            const long double error = ((logs.stepHigh[i] - highs) + logs.stepLow[i]) - lows;
            EXPECT_LE(std::fabs(error), 0x1p-100L) << i;
        }
    }
}

#endif

}  // namespace
