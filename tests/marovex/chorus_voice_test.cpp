// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// One band's chorus voice: line sizes, setting mappings, tap positions,
// feedback and the signal against the double-precision reference voice.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>

#include "chorus_voice.h"
#include "reference_chorus.h"
#include "signals.h"

namespace {

const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();

void configure(ChorusVoice& voice, float rate, const reference::VoiceSettings& s) {
    voice.setSampleRate(rate);
    voice.setVoiceCount(s.voices);
    voice.setDelayTime(s.delay);
    voice.setFeedback(s.feedback);
    voice.setLfoShape(s.shape);
    voice.setRange(s.range);
    voice.setLfoFrequency(s.lfo);
    voice.reset();
}

void run(ChorusVoice& voice, int frames) {
    float l, r;
    for (int n = 0; n < frames; ++n) voice.processStereo(0.0f, 0.0f, l, r);
}

}  // namespace

TEST(ChorusVoice, LineLengthAndLongestDelayFollowTheRate) {
    struct Case {
        float rate;
        int32_t frames;
        float longest;
    };
    const Case cases[] = {{44100, 2718, 2206}, {48000, 2913, 2401},    {96000, 5313, 4801},
                          {8000, 913, 401},    {384000, 19713, 19201}, {1000, 563, 51}};
    for (const Case& c : cases) {
        ChorusVoice voice;
        voice.setSampleRate(c.rate);
        EXPECT_EQ(voice.bufferFrames(), c.frames) << c.rate;
        EXPECT_FLOAT_EQ(voice.delaySamples(), (c.frames - 512) * 0.3035f) << "until the program is applied";
        EXPECT_FLOAT_EQ(voice.lfoFrequency(), 10.0f);
        voice.setDelayTime(1.0f);
        EXPECT_EQ(voice.delaySamples(), c.longest) << c.rate;
        voice.setDelayTime(0.0f);
        EXPECT_NEAR(voice.delaySamples(), c.longest * 0.005f, 1e-4f) << c.rate;
    }
}

TEST(ChorusVoice, SettingMappings) {
    struct Count {
        float v;
        int32_t taps;
    };
    const Count counts[] = {{0.0f, 1},  {0.3333333f, 1}, {0.5f, 2}, {0.9999f, 3}, {1.0f, 4},
                            {-3.0f, 1}, {7.0f, 4},       {kNaN, 1}, {kInf, 4},    {-kInf, 1}};
    for (const Count& c : counts) EXPECT_EQ(ChorusVoice::voiceCountFor(c.v), c.taps) << c.v;

    struct Mapping {
        float v, fraction, frequency, depth;
    };
    const Mapping mappings[] = {{0.0f, 0.005f, 0.1f, 0.1f},  {0.4f, 0.403f, 4.06f, 0.46f}, {1.0f, 1.0f, 10.0f, 1.0f},
                                {-2.0f, 0.005f, 0.1f, 0.1f}, {9.0f, 1.0f, 10.0f, 1.0f},    {kNaN, 0.005f, 0.1f, 0.1f}};
    for (const Mapping& m : mappings) {
        EXPECT_FLOAT_EQ(ChorusVoice::delayFractionFor(m.v), m.fraction) << m.v;
        EXPECT_FLOAT_EQ(ChorusVoice::lfoFrequencyFor(m.v), m.frequency) << m.v;
        EXPECT_FLOAT_EQ(ChorusVoice::depthFor(m.v), m.depth) << m.v;
    }
}

TEST(ChorusVoice, FeedbackGainIsDividedByTheVoiceCount) {
    struct Case {
        float voices, feedback, gain;
    };
    const Case cases[] = {{0.0f, 1.0f, 0.9f}, {1.0f, 1.0f, 0.225f}, {0.5f, 0.5f, 0.225f}, {0.7f, 0.6f, 0.18f},
                          {0.0f, kNaN, 0.0f}, {1.0f, 5.0f, 0.225f}, {0.0f, -1.0f, 0.0f}};
    for (const Case& c : cases) {
        ChorusVoice voice;
        voice.setSampleRate(44100.0f);
        voice.setVoiceCount(c.voices);
        voice.setFeedback(c.feedback);
        EXPECT_FLOAT_EQ(voice.feedbackGain(), c.gain) << c.voices << ", " << c.feedback;
        // The other order gives the same gain.
        ChorusVoice other;
        other.setSampleRate(44100.0f);
        other.setFeedback(c.feedback);
        other.setVoiceCount(c.voices);
        EXPECT_EQ(other.feedbackGain(), voice.feedbackGain());
    }
}

TEST(ChorusVoice, TapPositionsAtPhaseZeroAndThreeQuarters) {
    // At 40960 Hz a 10 Hz LFO advances exactly 1/4096 cycle per frame, so the
    // 32-bit phase reaches 0.75 exactly after 3072 frames.
    const float rate = 40960.0f;
    for (float shape : {0.0f, 1.0f}) {
        for (float voices : {0.0f, 0.34f, 0.67f, 1.0f}) {
            for (float range : {0.3f, 1.0f}) {
                const reference::VoiceSettings s{voices, 0.7f, 0.0f, shape, range, 1.0f};
                ChorusVoice voice;
                configure(voice, rate, s);
                const reference::Voice model(rate, s);
                ASSERT_EQ(voice.voiceCount(), model.taps);
                ASSERT_NEAR(voice.delaySamples(), model.base, 1e-3);
                for (double phase : {0.0, 0.75}) {
                    run(voice, phase == 0.0 ? 1 : 3072);  // the last frame used this phase
                    for (int i = 0; i < model.taps; ++i)
                        EXPECT_NEAR(voice.tapDelay(i), model.tapDelay(phase, i), 2e-6 * model.base)
                            << "shape " << shape << " taps " << model.taps << " phase " << phase << " tap " << i;
                    // Tap 0 at the centre of its sweep at phase 0, at the shortest delay at 0.75.
                    const double tap0 =
                        phase == 0.0 ? model.base * (1 - model.depth / 2) : model.base * (1 - model.depth);
                    EXPECT_NEAR(voice.tapDelay(0), tap0, 2e-6 * model.base);
                }
            }
        }
    }
    // Four taps at phase 0: waves 0, 0.7071, 1, 0.7071; tap 2 sits exactly at D.
    for (float shape : {0.0f, 1.0f}) {
        ChorusVoice voice;
        configure(voice, 44100.0f, {1.0f, 1.0f, 0.0f, shape, 0.5f, 0.3f});
        run(voice, 1);
        EXPECT_NEAR(voice.tapDelay(2), voice.delaySamples(), 1e-3);
        EXPECT_LE(voice.tapDelay(2), voice.delaySamples());
        const double wave1 = shape > 0.5f ? std::sqrt(0.5) : 0.5;
        EXPECT_NEAR(voice.tapDelay(1), ((wave1 + 1) * 0.55 / 2 + 0.45) * 2206, 1e-3);
        EXPECT_NEAR(voice.tapDelay(3), voice.tapDelay(1), 1e-3);
    }
}

TEST(ChorusVoice, TapsMoveSmoothlyThroughThePhaseWrap) {
    const float rate = 40960.0f;  // 10 Hz: 4096 frames a cycle
    for (float shape : {0.0f, 1.0f}) {
        ChorusVoice voice;
        configure(voice, rate, {1.0f, 1.0f, 0.0f, shape, 1.0f, 1.0f});
        const double d = voice.delaySamples();
        // Steepest step of either wave: 2 pi (sine) or 4 (triangle) times
        // the phase step, times depth / 2 of D.
        const double steepest = 2 * reference::kPi / 4096 * 0.5 * d * 1.001;
        run(voice, 1);
        float previous = voice.tapDelay(0);
        for (int n = 0; n < 2 * 4096 + 10; ++n) {
            run(voice, 1);
            ASSERT_LE(std::abs(voice.tapDelay(0) - previous), steepest) << "shape " << shape << " frame " << n;
            previous = voice.tapDelay(0);
        }
    }
}

TEST(ChorusVoice, ImpulseArrivesAfterTheTapDelayPlusOneFrame) {
    for (float shape : {0.0f, 1.0f}) {
        for (float range : {0.0f, 0.6f}) {
            const reference::VoiceSettings s{0.0f, 0.0f, 0.0f, shape, range, 0.0f};
            ChorusVoice voice;
            configure(voice, 44100.0f, s);
            ASSERT_NEAR(voice.delaySamples(), 11.03, 1e-4);
            const double arrival = voice.delaySamples() * (1 - voice.depth() / 2) + 1;
            std::vector<float> out(40);
            for (size_t n = 0; n < out.size(); ++n) {
                float r;
                voice.processStereo(n == 0 ? 1.0f : 0.0f, n == 0 ? -2.0f : 0.0f, out[n], r);
                ASSERT_EQ(r, -2.0f * out[n]);
            }
            // Spread over the two frames around the arrival time by the
            // interpolation weights (the slow LFO moves it by < 0.01 frame).
            const size_t first = static_cast<size_t>(std::floor(arrival));
            for (size_t n = 0; n < out.size(); ++n) {
                const double weight = std::max(0.0, 1.0 - std::abs(static_cast<double>(n) - arrival));
                if (n == first || n == first + 1)
                    EXPECT_NEAR(out[n], weight, 0.01) << "frame " << n << " arrival " << arrival;
                else
                    EXPECT_EQ(out[n], 0.0f) << "frame " << n << " arrival " << arrival;
            }
        }
    }
}

TEST(ChorusVoice, SignalMatchesTheReferenceVoice) {
    const reference::VoiceSettings settings[] = {
        {0.5f, 0.4f, 0.1f, 0.0f, 0.3f, 0.25f},  // the factory "Init" band
        {1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f},   // four sine taps, full feedback, widest sweep
        {0.7f, 0.0f, 0.8f, 0.9f, 0.5f, 0.6f},   // three taps, shortest delay
        {0.0f, 0.1f, 1.0f, 0.2f, 0.0f, 0.05f},  // one triangle tap at 0.9 feedback
    };
    for (float rate : {44100.0f, 8000.0f}) {
        const std::vector<float> inL = noise(12000, 11, 0.5f), inR = noise(12000, 12, 0.5f);
        for (const auto& s : settings) {
            ChorusVoice voice;
            configure(voice, rate, s);
            reference::Voice model(rate, s);
            double worst = 0;
            for (size_t n = 0; n < inL.size(); ++n) {
                float l, r;
                double el, er;
                voice.processStereo(inL[n], inR[n], l, r);
                model.process(inL[n], inR[n], el, er);
                worst = std::max({worst, std::abs(l - el), std::abs(r - er)});
            }
            EXPECT_LT(worst, 2e-3) << "rate " << rate << " voices " << s.voices << " shape " << s.shape;
        }
    }
}

TEST(ChorusVoice, SubnormalTapSumsAreOutputAndFedBackAsZero) {
    // One tap 8.49 frames back at 0.9 feedback: a 1.2e-38 impulse (normal)
    // reaches the output split into weights near one half, both products
    // below the smallest normal float.
    ASSERT_TRUE(std::isnormal(1.2e-38f));
    for (float height : {1.2e-38f, -1.2e-38f, 1.0f}) {
        ChorusVoice voice;
        configure(voice, 44100.0f, {0.0f, 0.0f, 1.0f, 0.0f, 0.4f, 0.0f});
        size_t nonZero = 0;
        for (int n = 0; n < 200; ++n) {
            float l, r;
            voice.processStereo(n == 0 ? height : 0.0f, 0.0f, l, r);
            if (l != 0.0f) ++nonZero;
            ASSERT_FALSE(std::signbit(l)) << n;
            ASSERT_FALSE(std::signbit(r)) << n;
        }
        if (height == 1.0f)
            EXPECT_GT(nonZero, 10u) << "a normal impulse circulates";
        else
            EXPECT_EQ(nonZero, 0u) << height;
    }
}

TEST(ChorusVoice, ResetClearsTheLineAndRestartsTheLfo) {
    ChorusVoice voice;
    configure(voice, 44100.0f, {0.5f, 0.4f, 1.0f, 1.0f, 0.7f, 0.8f});
    run(voice, 1);
    const float firstTap = voice.tapDelay(0);
    float l, r;
    for (float x : noise(5000, 13)) voice.processStereo(x, x, l, r);
    voice.reset();
    EXPECT_EQ(voice.phase(), 0.0f);
    for (int n = 0; n < 5000; ++n) {
        voice.processStereo(0.0f, 0.0f, l, r);
        ASSERT_EQ(l, 0.0f);
        ASSERT_EQ(r, 0.0f);
        if (n == 0) {
            EXPECT_EQ(voice.tapDelay(0), firstTap);
        }
    }
    EXPECT_EQ(voice.voiceCount(), 2) << "settings stay";
}

TEST(ChorusVoice, HostileSettingsKeepEveryTapOnTheLine) {
    const float hostile[] = {kNaN, kInf, -kInf, -5.0f, 7.0f, 1e30f};
    for (float v : hostile) {
        ChorusVoice voice;
        configure(voice, 48000.0f, {v, v, v, v, v, v});
        EXPECT_GE(voice.voiceCount(), 1);
        EXPECT_LE(voice.voiceCount(), 4);
        EXPECT_LE(voice.delaySamples(), voice.bufferFrames() - 512);
        EXPECT_LT(voice.feedbackGain(), 1.0f);
        float l, r;
        for (float x : noise(6000, 14)) {
            voice.processStereo(x, x, l, r);  // AddressSanitizer checks every read
            ASSERT_TRUE(std::isfinite(l) && std::isfinite(r)) << v;
            for (int i = 0; i < voice.voiceCount(); ++i) {
                ASSERT_GE(voice.tapDelay(i), 0.0f) << v;
                ASSERT_LE(voice.tapDelay(i), voice.delaySamples()) << v;
            }
        }
    }
}

TEST(ChorusVoice, RunsOfAnyLengthGiveTheFrameByFrameSamples) {
    // Runs shorter and longer than the engine's own, across the line's wrap,
    // in place or not, through processRun and through processFew (the
    // body's few-frames path, its line run picked by the tap count): the
    // samples and the last tap delays of frame-by-frame processing, and the
    // reference voice's signal, for one to four taps.
    const reference::VoiceSettings settings[] = {
        {0.5f, 0.4f, 0.1f, 0.0f, 0.3f, 0.25f},  // the factory band
        {1.0f, 0.4f, 0.9f, 1.0f, 1.0f, 1.0f},   // four sine taps sweeping down to no delay
        {0.7f, 0.0f, 0.8f, 0.0f, 1.0f, 0.6f},   // three triangle taps, shortest delay
        {0.0f, 0.1f, 1.0f, 0.9f, 0.5f, 0.05f},  // one tap at 0.9 feedback
    };
    const size_t runs[] = {1, 63, 64, 65, 128, 200, 3, 1000, 2, 4};
    const std::vector<float> inL = noise(12000, 19, 0.5f), inR = noise(12000, 20, 0.5f);
    for (const bool few : {false, true})
        for (const auto& s : settings) {
            ChorusVoice byRuns, byFrames;
            const auto process = [&byRuns, few](const float* inL, const float* inR, float* outL, float* outR,
                                                int32_t count) {
                if (few)
                    byRuns.processFew(inL, inR, outL, outR, count);
                else
                    byRuns.processRun(inL, inR, outL, outR, count);
            };
            configure(byRuns, 44100.0f, s);
            configure(byFrames, 44100.0f, s);
            reference::Voice model(44100.0, s);
            std::vector<float> outL(inL.size()), outR(inR.size());
            double worst = 0;
            for (size_t n = 0, r = 0; n < inL.size(); ++r) {
                const size_t run = std::min(runs[r % std::size(runs)], inL.size() - n);
                const int32_t count = static_cast<int32_t>(run);
                if (r % 2 == 1) {  // in place
                    std::copy(inL.begin() + n, inL.begin() + n + run, outL.begin() + n);
                    std::copy(inR.begin() + n, inR.begin() + n + run, outR.begin() + n);
                    process(&outL[n], &outR[n], &outL[n], &outR[n], count);
                } else {
                    process(&inL[n], &inR[n], &outL[n], &outR[n], count);
                }
                for (size_t i = n; i < n + run; ++i) {
                    float l, r;
                    double el, er;
                    byFrames.processStereo(inL[i], inR[i], l, r);
                    model.process(inL[i], inR[i], el, er);
                    ASSERT_EQ(outL[i], l) << "few " << few << " voices " << s.voices << " frame " << i;
                    ASSERT_EQ(outR[i], r) << "few " << few << " voices " << s.voices << " frame " << i;
                    worst = std::max({worst, std::abs(l - el), std::abs(r - er)});
                }
                for (int i = 0; i < byRuns.voiceCount(); ++i) ASSERT_EQ(byRuns.tapDelay(i), byFrames.tapDelay(i));
                ASSERT_EQ(byRuns.phase(), byFrames.phase());
                n += run;
            }
            EXPECT_LT(worst, 2e-3) << "voices " << s.voices << " shape " << s.shape;
        }
}

TEST(ChorusVoice, LfoFasterThanTheRateDropsWholeCycles) {
    // At 3 Hz a 10 Hz LFO moves 3 1/3 cycles a frame: the same wave as 1/3
    // of a cycle, the phase stays in 0..1 and every tap on the line.
    for (float shape : {0.0f, 1.0f}) {
        ChorusVoice voice;
        configure(voice, 3.0f, {1.0f, 1.0f, 0.9f, shape, 1.0f, 1.0f});
        float l, r;
        for (int n = 0; n < 3000; ++n) {
            voice.processStereo(n % 7 == 0 ? 1.0f : 0.0f, 0.5f, l, r);
            ASSERT_GE(voice.phase(), 0.0f);
            ASSERT_LT(voice.phase(), 1.0f);
            if (n < 300) {  // before the float steps drift by 1e-4
                const double apart = std::abs(voice.phase() - std::fmod((n + 1) / 3.0, 1.0));
                ASSERT_LT(std::min(apart, 1.0 - apart), 1e-4) << n;  // around the cycle
            }
            for (int i = 0; i < voice.voiceCount(); ++i) {
                ASSERT_GE(voice.tapDelay(i), 0.0f);
                ASSERT_LE(voice.tapDelay(i), voice.delaySamples());
            }
            ASSERT_TRUE(std::isfinite(l) && std::isfinite(r));
        }
    }
}

TEST(ChorusVoice, SettingsChangedBetweenRunsTakeEffectAtTheNextFrame) {
    // At 40960 Hz a 10 Hz LFO steps exactly 1/4096 cycle a frame. The voice
    // runs k frames (in one run or frame by frame), a setting changes, and
    // three frames later the taps sit where the new settings put them at the
    // LFO's phase of that frame: nothing worked out before the change lingers.
    const float rate = 40960.0f;
    const reference::VoiceSettings before{0.34f, 0.7f, 0.3f, 0.0f, 0.3f, 1.0f};
    struct Change {
        const char* name;
        void (ChorusVoice::*set)(float);
        float value;
        reference::VoiceSettings after;
    };
    const Change changes[] = {
        {"voices", &ChorusVoice::setVoiceCount, 1.0f, {1.0f, 0.7f, 0.3f, 0.0f, 0.3f, 1.0f}},
        {"delay", &ChorusVoice::setDelayTime, 0.2f, {0.34f, 0.2f, 0.3f, 0.0f, 0.3f, 1.0f}},
        {"shape", &ChorusVoice::setLfoShape, 1.0f, {0.34f, 0.7f, 0.3f, 1.0f, 0.3f, 1.0f}},
        {"range", &ChorusVoice::setRange, 0.9f, {0.34f, 0.7f, 0.3f, 0.0f, 0.9f, 1.0f}},
        {"lfo rate", &ChorusVoice::setLfoFrequency, 0.0f, {0.34f, 0.7f, 0.3f, 0.0f, 0.3f, 0.0f}},
    };
    const std::vector<float> in = noise(300, 23, 0.5f);
    for (const Change& c : changes) {
        for (int k : {1, 5, 63, 64, 70, 200}) {
            for (bool frameByFrame : {false, true}) {
                ChorusVoice voice;
                configure(voice, rate, before);
                std::vector<float> outL(k + 3), outR(k + 3);
                if (frameByFrame)
                    for (int n = 0; n < k; ++n) voice.processStereo(in[n], in[n], outL[n], outR[n]);
                else
                    voice.processRun(in.data(), in.data(), outL.data(), outR.data(), k);
                (voice.*c.set)(c.value);
                voice.processRun(in.data() + k, in.data() + k, &outL[k], &outR[k], 3);
                // The LFO's phase of the last frame: k steps of 1/4096, then
                // two of the new rate (0.1 Hz at the lowest setting).
                const double step = c.after.lfo == 1.0f ? 1.0 / 4096 : 0.1 / rate;
                const double phase = k / 4096.0 + 2 * step;
                const reference::Voice model(rate, c.after);
                ASSERT_EQ(voice.voiceCount(), model.taps) << c.name;
                EXPECT_NEAR(voice.phase(), phase + step, 1e-6) << c.name << " k " << k;
                for (int i = 0; i < model.taps; ++i)
                    EXPECT_NEAR(voice.tapDelay(i), model.tapDelay(phase, i), 2e-6 * model.base)
                        << c.name << " k " << k << " frame by frame " << frameByFrame << " tap " << i;
            }
        }
    }
}
