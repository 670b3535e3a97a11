// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// The gain law's lead, which gives the automatic release its gain a
// multiply-add after the release step: its Taylor terms stay within their
// error budget over the laws' whole range, the gains it gives are the plain
// path's floats with the fits' schedules unchanged, frame after frame,
// and in the engine every falling frame gets the gain of the fit or the law
// that covers its level.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "compressor.h"
#include "compressor_inspection.h"
#include "fitted_gain_law.h"
#include "local_fit.h"
#include "signals.h"

struct FittedGainLawInspection {
    // Both fits' ranges and schedules.
    static bool sameSchedules(const FittedGainLaw& a, const FittedGainLaw& b) {
        return a.fit.lowEnd() == b.fit.lowEnd() && a.fit.highEnd() == b.fit.highEnd() && a.served == b.served &&
               a.wait == b.wait && a.sinceAttempt == b.sinceAttempt && a.standby.lowEnd() == b.standby.lowEnd() &&
               a.standby.highEnd() == b.standby.highEnd() && a.standbyServed == b.standbyServed &&
               a.standbyWait == b.standbyWait && a.sinceStandbyAttempt == b.sinceStandbyAttempt;
    }
};

namespace {

// A law as the compressor sets it from the host's values.
struct Law {
    const char* name;
    float thresholdDb, ratioValue, knee;
};

const Law kLaws[] = {
    {"-30 dB 9:1, half knee", -30.0f, 0.9f, 0.5f},  {"-60 dB 4:1 hard", -60.0f, 0.65f, 0.0f},
    {"-6 dB 1.4:1 soft", -6.0f, 0.52f, 1.0f},       {"-30 dB infinite", -30.0f, 1.0f, 0.7f},
    {"-24 dB 0.5:1 expansion", -24.0f, 0.0f, 0.3f}, {"0 dB 1:1 with knee", 0.0f, 0.5f, 0.6f},
    {"-48 dB 5.5:1 soft", -48.0f, 0.75f, 1.0f},
};

double thresholdOf(const Law& law) {
    return std::pow(10.0, law.thresholdDb * 0.05) * Compressor::kFullScale + Compressor::kLevelOffset;
}

void setLaw(FittedGainLaw& gainLaw, const Law& law) {
    const double threshold = thresholdOf(law);
    const float ratio = Compressor::ratioFor(law.ratioValue);
    gainLaw.setLaw(threshold, std::log2(threshold), ratio, ratio <= 10.0f ? 1.0f / ratio : 0.0f, law.knee);
}

}  // namespace

TEST(GainLead, TermsStayWithinTheirBudgetWhereverTheFitsGo) {
    // Fits as the gain law makes them (+-1/128 of the level, narrower where
    // it must, four half-widths from the threshold), from just above the
    // threshold (the narrowest) to 60 octaves above; steps up to the largest
    // the lead takes.
    std::mt19937 random(3);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    for (const Law& law : kLaws) {
        SCOPED_TRACE(law.name);
        FittedGainLaw gainLaw;
        setLaw(gainLaw, law);
        const double threshold = thresholdOf(law);
        double worst = 0.0;
        int checked = 0;
        for (double octaves : {1e-4, 1e-2, 0.1, 1.0, 5.0, 20.0, 60.0}) {
            const double level = threshold * std::exp2(octaves);
            double halfWidth = std::min(level / 128.0, (level - threshold) / 4.0);
            LocalFit fit;
            bool fitted = false;
            for (int attempt = 0; attempt < 3 && !fitted; ++attempt, halfWidth *= 0.25)
                fitted = fit.fit(
                    level, halfWidth, [&](double x) { return gainLaw.exact(x); }, 0x1p-46);
            if (!fitted) continue;
            for (int j = 0; j < 2000; ++j) {
                const double ahead = fit.lowEnd() + (fit.highEnd() - fit.lowEnd()) * unit(random);
                // Steps of every size up to the reach, the reach itself included.
                const double share = j % 10 == 0 ? 1.0 : std::pow(unit(random), 3.0);
                const double step = (j % 2 ? -1.0 : 1.0) * share * FittedGainLaw::leadReach(fit, ahead);
                const double at = ahead + step;
                if (!fit.covers(at)) continue;
                const double plain = fit(at);
                worst = std::max(worst, std::fabs(fit.taylorAt(ahead)(step) - plain) / plain);
                ++checked;
            }
        }
        EXPECT_GT(checked, 4000);
        // Half of kLeadError (2^-40) is the budget; the terms keep far inside it.
        EXPECT_LE(worst, 0x1p-45);
    }
}

TEST(GainLead, GivesThePlainPathsFloatsAndLeavesTheFitsSchedulesAlone) {
    // Two gain laws driven alike: one through the lead, one through the plain
    // path. The level falls by steps of a set scale from a held level a
    // little off the last one, with jumps up now and then and, in most
    // cases, a new law every 512 frames (the fits go, as under automation).
    struct Case {
        const Law& law;
        double stepScale;  // of the level, per frame
        bool lawEveryBlock;
    };
    const Case cases[] = {
        {kLaws[0], 0x1p-20, true},  {kLaws[0], 0x1p-15, true},  // below, and partly beyond, the lead's steps
        {kLaws[1], 0x1p-18, false}, {kLaws[3], 0x1p-22, true},  {kLaws[4], 0x1p-19, true},
        {kLaws[5], 0x1p-17, true},  {kLaws[6], 0x1p-21, false},
    };
    const size_t n = 150000;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.law.name);
        SCOPED_TRACE(k.stepScale);
        std::mt19937 random(11);
        std::uniform_real_distribution<double> unit(0.0, 1.0);
        FittedGainLaw plain, led;
        setLaw(plain, k.law);
        setLaw(led, k.law);
        const double threshold = thresholdOf(k.law);
        double level = threshold * 8.0;
        size_t byTerms = 0;
        for (size_t i = 0; i < n; ++i) {
            if (k.lawEveryBlock && i % 512 == 0) {
                setLaw(plain, k.law);
                setLaw(led, k.law);
            }
            double gainPlain, gainLed;
            if (i % 700 == 0 || level < threshold * 1.01) {
                // A rise: both take the plain path.
                level *= 1.0 + 0.3 * unit(random);
                gainPlain = plain(level);
                gainLed = led(level);
            } else {
                const double ahead = level * (1.0 + 1e-7 * (unit(random) - 0.5));
                const double step = -k.stepScale * ahead * unit(random);
                const FittedGainLaw::Lead lead = led.leadAt(ahead);
                level = ahead + step;
                gainPlain = plain(level);
                gainLed = lead.from == FittedGainLaw::Lead::From::kNone ? led(level) : led(level, lead, step);
                byTerms += gainLed != gainPlain;
            }
            ASSERT_EQ(static_cast<float>(gainLed), static_cast<float>(gainPlain)) << "frame " << i;
            ASSERT_TRUE(FittedGainLawInspection::sameSchedules(plain, led)) << "frame " << i;
            plain.frameDone();
            led.frameDone();
        }
        // The terms gave most falling frames' gains (their value differs from
        // the fit's in the last bits, the float does not).
        if (k.stepScale < FittedGainLaw::kLeadStep) {
            EXPECT_GT(byTerms, n / 4);
        }
    }
}

TEST(GainLead, FallingFramesGetTheGainOfTheFitOrLawCoveringTheirLevel) {
    // The engine on the automatic release: bursts, then long falls while
    // compressing, at rates from 1 kHz (large steps, beyond the lead) to
    // 96 kHz, and with the law changing every 256 frames. Each frame the
    // main fit covered gets that fit's float; each other frame above the
    // threshold gets the law's own float.
    struct Case {
        const char* name;
        float rate;
        float ratio;
        bool lawMoves;
        double byMainFitAtLeast, byStandbyAtLeast;  // shares of the frames
    };
    const Case cases[] = {
        {"44.1 kHz 7:1", 44100.0f, 0.8f, false, 0.4, 0.05},
        {"44.1 kHz 0.8:1, law moving", 44100.0f, 0.3f, true, 0.0, 0.5},
        {"96 kHz infinite", 96000.0f, 1.0f, false, 0.4, 0.05},
        {"8 kHz 4:1, law moving", 8000.0f, 0.65f, true, 0.4, 0.1},
        {"1 kHz 7:1", 1000.0f, 0.8f, false, 0.2, 0.3},
    };
    const size_t n = 100000;
    const std::vector<float> a = noise(n, 61), b = noise(n, 62);
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Compressor c;
        c.setSampleRate(k.rate);
        c.setThreshold(0.66f);
        c.setRatio(k.ratio);
        c.setAttack(0.5f);
        c.setRelease(0.5f);
        c.setKnee(0.7f);
        c.setArc(1.0f);
        size_t byMainFit = 0, byLaw = 0, byStandby = 0;
        for (size_t i = 0; i < n; ++i) {
            if (k.lawMoves && i % 256 == 0) {
                c.setKnee(0.6f + 0.2f * static_cast<float>((i / 256) % 2));
                c.setThreshold(0.66f);
            }
            const float loudness = (i % 30000) < 3000 ? 4.0f : 0.05f;
            const Compressor before = c;
            float outL, outR;
            c.process(a[i] * loudness, b[i] * loudness, outL, outR);
            const double level = inspect(c).smoothedLevel();
            if (!(level > inspect(c).thresholdLevel()) || inspect(c).envelopeLevel() >= inspect(before).envelopeLevel())
                continue;  // only falling frames above the threshold
            if (inspect(before).fitCovers(level)) {
                ++byMainFit;
                ASSERT_EQ(inspect(c).lastGain(), static_cast<float>(inspect(before).fitGainAt(level))) << "frame " << i;
            } else {
                byStandby += inspect(before).standbyCovers(level);
                ++byLaw;
                ASSERT_EQ(inspect(c).lastGain(), static_cast<float>(inspect(c).gainAt(level))) << "frame " << i;
            }
        }
        EXPECT_GT(byMainFit + byLaw, n / 2);
        EXPECT_GE(static_cast<double>(byMainFit) / n, k.byMainFitAtLeast);
        EXPECT_GE(static_cast<double>(byStandby) / n, k.byStandbyAtLeast);
    }
}
