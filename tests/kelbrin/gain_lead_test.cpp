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
    // The polynomials' own values, before any check, and their ranges.
    static double mainFit(const FittedGainLaw& g, double level) { return g.fit(level); }
    static double standbyFit(const FittedGainLaw& g, double level) { return g.standby(level); }
    static const LocalFit& main(const FittedGainLaw& g) { return g.fit; }
    static const LocalFit& standby(const FittedGainLaw& g) { return g.standby; }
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

namespace {

// The two neighbouring levels a < b, within [low, high] and next to
// `level`, between which the law's value crosses a midpoint between two
// floats: at both the law's double lies as near that midpoint as the
// levels' resolution allows, so a fit a little off it rounds the other way.
// False where no crossing lies within the range.
bool nearTieAround(const FittedGainLaw& law, double level, double low, double high, double& a, double& b) {
    const double gain = law.exact(level);
    const float f = static_cast<float>(gain);
    const float neighbour = std::nextafter(f, gain > static_cast<double>(f) ? 2.0f * f : 0.0f);
    const double midpoint = 0.5 * (static_cast<double>(f) + static_cast<double>(neighbour));
    const bool above = gain > midpoint;
    // Out from the level, both ways, until the law's value is on the other
    // side of the midpoint.
    double other = level;
    bool found = false;
    for (double step = level * 0x1p-44; step < level && !found; step *= 2.0) {
        for (double sign : {1.0, -1.0}) {
            const double x = level + sign * step;
            if (x >= low && x <= high && (law.exact(x) > midpoint) != above) {
                other = x;
                found = true;
                break;
            }
        }
    }
    if (!found) return false;
    double inside = level;  // on the level's side
    while (true) {
        const double middle = 0.5 * (inside + other);
        if (middle == inside || middle == other) break;
        ((law.exact(middle) > midpoint) == above ? inside : other) = middle;
    }
    a = std::min(inside, other);
    b = std::max(inside, other);
    return true;
}

}  // namespace

TEST(FittedGainLaw, EveryFastPathGivesTheLawsOwnFloatWhereTheLawNearlyTies) {
    // Levels where the law's value lies next to a midpoint between floats,
    // served by each fast path in turn: the main fit, the standby (beyond
    // the main fit, where the standby leans ahead of it) and the lead's
    // terms from either. A fit's value is within 2^-46 of the law, so at such
    // levels it rounds to the other float about as often as not: only the
    // check that each path makes gives the law's float there.
    enum class Path { kMain, kStandby, kLeadFromMain, kLeadFromStandby };
    const Path paths[] = {Path::kMain, Path::kStandby, Path::kLeadFromMain, Path::kLeadFromStandby};
    const char* const pathNames[] = {"main fit", "standby", "lead from the main fit", "lead from the standby"};
    std::mt19937 random(23);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    size_t checked[4] = {}, rawWouldDiffer[4] = {};
    double worstFitError = 0.0;
    for (const Law& law : kLaws) {
        SCOPED_TRACE(law.name);
        const double threshold = thresholdOf(law);
        // Just above the threshold (the narrowest fits), in the middle, far up.
        for (double octaves : {0.05, 3.0, 40.0}) {
            FittedGainLaw gainLaw;
            setLaw(gainLaw, law);
            const double centre = threshold * std::exp2(octaves);
            gainLaw(centre);  // fits the main fit around it, the standby leaning above
            const LocalFit& main = FittedGainLawInspection::main(gainLaw);
            const LocalFit& standby = FittedGainLawInspection::standby(gainLaw);
            ASSERT_TRUE(main.covers(centre)) << octaves;
            ASSERT_GT(standby.highEnd(), main.highEnd()) << octaves;
            for (size_t p = 0; p < 4; ++p) {
                SCOPED_TRACE(pathNames[p]);
                const bool fromMain = paths[p] == Path::kMain || paths[p] == Path::kLeadFromMain;
                const bool led = paths[p] == Path::kLeadFromMain || paths[p] == Path::kLeadFromStandby;
                // The levels the path serves; the lead's step keeps inside.
                const double low = fromMain ? main.lowEnd() : std::nextafter(main.highEnd(), HUGE_VAL);
                const double high = fromMain ? main.highEnd() : standby.highEnd();
                for (int j = 0; j < 150; ++j) {
                    double tie[2];
                    const double start = low + (high - low) * unit(random);
                    if (!nearTieAround(gainLaw, start, low, high, tie[0], tie[1])) continue;
                    for (double level : tie) {
                        double gain, raw;
                        if (!led) {
                            gain = gainLaw(level);
                            raw = fromMain ? FittedGainLawInspection::mainFit(gainLaw, level)
                                           : FittedGainLawInspection::standbyFit(gainLaw, level);
                        } else {
                            // A fall onto the level from a held level above it.
                            const LocalFit& fit = fromMain ? main : standby;
                            const double step = -0.5 * FittedGainLaw::leadReach(fit, level);
                            const double ahead = level - step;
                            const double at = ahead + step;
                            if (!(ahead >= low && ahead <= high && at >= low && at <= high)) continue;
                            const FittedGainLaw::Lead lead = gainLaw.leadAt(ahead);
                            ASSERT_TRUE(lead.from == (fromMain ? FittedGainLaw::Lead::From::kMain
                                                               : FittedGainLaw::Lead::From::kStandby));
                            gain = gainLaw(at, lead, step);
                            raw = lead.terms(step);
                            level = at;
                        }
                        const double exact = gainLaw.exact(level);
                        ASSERT_EQ(static_cast<float>(gain), static_cast<float>(exact)) << "level " << level;
                        ++checked[p];
                        rawWouldDiffer[p] += static_cast<float>(raw) != static_cast<float>(exact);
                        worstFitError = std::max(worstFitError, std::fabs(raw / exact - 1.0));
                    }
                }
            }
        }
    }
    for (size_t p = 0; p < 4; ++p) {
        SCOPED_TRACE(pathNames[p]);
        EXPECT_GT(checked[p], 2000u);
        // Unchecked, a good share of these levels would get the other float.
        EXPECT_GT(rawWouldDiffer[p], checked[p] / 10) << rawWouldDiffer[p] << " of " << checked[p];
    }
    // What the checks rely on: every value within kFitError of the law.
    EXPECT_LE(worstFitError, FittedGainLaw::kFitError / 16);
}
