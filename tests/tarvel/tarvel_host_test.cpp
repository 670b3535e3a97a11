// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// Tarvel driven through its descriptor, as a host drives it, against the
// cookbook reference and the parameter formulas written out here.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "host_callback.h"
#include "plugin_under_test.h"
#include "reference_biquad.h"
#include "signals.h"

namespace {

const char* const kProduct = "Tarvel";
enum { kType, kGain, kResonance, kCutoff, kMix, kInput, kOutput };

struct Settings {
    float values[7];
};

const Settings kFactory = {{0.0f, 0.5f, 0.06f, 1.0f, 1.0f, 1.0f, 0.5f}};

// The filter the parameter table asks for at an integer sample rate.
ReferenceCoefficients designFor(const Settings& s, int rate) {
    const double pi = std::acos(-1.0);
    int entry = static_cast<int>(std::floor(8.0 * s.values[kType]));
    if (entry == 8) entry = 7;
    const double gainDb = static_cast<float>(30.0f * s.values[kGain] - 15.0f);
    const double q = 7.5 * s.values[kResonance] + 0.5;
    const double v = s.values[kCutoff];
    const double range = 1000.0 * (rate / 2000) - 20.0;
    const double f = std::min(20.0 + range * v * std::pow(std::sin(v * pi / 2), 2), 0.499 * rate);
    return cookbook(static_cast<Shape>(entry), rate, f, q, gainDb);
}

// Input gain, filter, dry/wet mix, output gain: per channel.
std::vector<double> chain(const std::vector<float>& in, const Settings& s, ReferenceBiquad& filter) {
    std::vector<double> out(in.size());
    const double mix = s.values[kMix], gain = 2.0 * s.values[kOutput];
    for (size_t i = 0; i < in.size(); ++i) {
        const double x = static_cast<float>(in[i] * s.values[kInput]);  // the filter's input is a float
        out[i] = ((1.0 - mix) * x + mix * filter.step(x)) * gain;
    }
    return out;
}

void setAll(PluginInstance& fx, const Settings& s) {
    for (int i = 0; i < 7; ++i) fx.setParameter(i, s.values[i]);
}

void expectNear(const std::vector<float>& actual, const std::vector<double>& expected, double tolerance,
                const char* what) {
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < actual.size(); ++i) ASSERT_NEAR(actual[i], expected[i], tolerance) << what << " frame " << i;
}

std::string labelInto(PluginInstance& fx, int index, const char* prefill) {
    char buffer[64] = {};
    std::strcpy(buffer, prefill);
    fx.dispatch(effGetParamLabel, index, 0, buffer);
    return buffer;
}

}  // namespace

TEST(TarvelHost, FreshInstanceTexts) {
    auto fx = openPlugin(kProduct);
    EXPECT_EQ(fx->program(), 0);
    const char* names[] = {"FilterType", "FilterGain", "Resonance", "CutoffFreq", "Mix", "Input", "Output"};
    const char* displays[] = {"Lo-Pass", "0.00", "5", "22000", "100", "100", "100"};
    const char* labels[] = {"", "dB", "%", "Hz", "%", "%", "%"};
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(fx->paramName(i), names[i]) << i;
        EXPECT_EQ(fx->paramDisplay(i), displays[i]) << i;
        EXPECT_EQ(fx->paramLabel(i), labels[i]) << i;
        EXPECT_EQ(fx->getParameter(i), kFactory.values[i]) << i;
    }
    // FilterType leaves the host's label buffer as it was.
    EXPECT_EQ(labelInto(*fx, 0, "keep"), "keep");
    EXPECT_EQ(labelInto(*fx, 3, "keep"), "Hz");
    // Above the table nothing is written.
    EXPECT_EQ(labelInto(*fx, 7, "keep"), "keep");
    char text[64] = "keep";
    fx->dispatch(effGetParamName, 7, 0, text);
    EXPECT_STREQ(text, "keep");
    fx->dispatch(effGetParamDisplay, 7, 0, text);
    EXPECT_STREQ(text, "keep");
}

TEST(TarvelHost, ParameterDisplays) {
    struct Case {
        int index;
        float value;
        const char* display;
    };
    const Case cases[] = {
        {kType, 0.0f, "Lo-Pass"},
        {kType, 0.124f, "Lo-Pass"},
        {kType, 0.125f, "Hi-Pass"},
        {kType, 0.25f, "Band-Pass1"},
        {kType, 0.375f, "Band-Pass2"},
        {kType, 0.5f, "Notch"},
        {kType, 0.625f, "Peaking"},
        {kType, 0.75f, "Lo-Shelf"},
        {kType, 0.875f, "Hi-Shelf"},
        {kType, 0.999f, "Hi-Shelf"},
        {kType, 1.0f, "Hi-Shelf"},
        // Outside the table: the nearest entry, the one the filter uses.
        {kType, 1.125f, "Hi-Shelf"},
        {kType, 40.0f, "Hi-Shelf"},
        {kType, -0.5f, "Lo-Pass"},
        {kType, std::numeric_limits<float>::quiet_NaN(), "Lo-Pass"},
        {kGain, 0.5f, "0.00"},
        {kGain, 0.0f, "-15.00"},
        {kGain, 1.0f, "15.00"},
        {kGain, 0.25f, "-7.50"},
        {kGain, 0.6f, "3.00"},
        // The gain in use, 30 v - 15 formed in float: -14.8950005 here (the
        // exact product of the stored value lies a hair above -14.895).
        {kGain, 0.0035f, "-14.90"},
        // Outside 0..1: the gain the filter uses, the nearest end of the range.
        {kGain, 2.0f, "15.00"},
        {kGain, -1.0f, "-15.00"},
        {kGain, std::numeric_limits<float>::quiet_NaN(), "-15.00"},
        {kCutoff, 3.0f, "22000"},
        {kCutoff, -1.0f, "20"},
        {kResonance, 0.06f, "5"},
        {kResonance, 1.0f, "100"},
        {kResonance, 0.0f, "0"},
        {kCutoff, 0.0f, "20"},
        {kCutoff, 1.0f, "22000"},
        {kCutoff, 0.5f, "5514"},  // 20 + R/4, a hair below in double: the fraction is dropped
        {kMix, 0.333f, "33"},
        {kInput, 0.0f, "0"},
        {kOutput, 0.5f, "100"},
        {kOutput, 1.0f, "200"},
        {kOutput, 0.25f, "50"},
    };
    auto fx = openPlugin(kProduct);
    for (const Case& c : cases) {
        fx->setParameter(c.index, c.value);
        EXPECT_EQ(fx->paramDisplay(c.index), c.display) << c.index << " at " << c.value;
    }
}

TEST(TarvelHost, CutoffRangeFollowsTheSampleRate) {
    struct Case {
        float rate;
        float value;
        const char* display;
    };
    const Case cases[] = {{44100, 1.0f, "22000"}, {48000, 1.0f, "24000"},   {96000, 1.0f, "48000"},
                          {8000, 1.0f, "4000"},   {384000, 1.0f, "192000"}, {22050, 1.0f, "11000"},
                          {48000, 0.5f, "6014"},  {8000, 0.0f, "20"}};
    for (const Case& c : cases) {
        auto fx = startPlugin(kProduct, c.rate, 256);
        fx->setParameter(kCutoff, c.value);
        EXPECT_EQ(fx->paramDisplay(kCutoff), c.display) << c.rate;
    }
}

TEST(TarvelHost, EveryResponseFiltersAsTheCookbookSays) {
    struct Case {
        int rate;
        Settings settings;
    };
    const Case cases[] = {
        {44100, {{0.0f, 0.5f, 0.3f, 0.5f, 1.0f, 1.0f, 0.5f}}},     // low-pass
        {44100, {{0.125f, 0.5f, 0.8f, 0.4f, 1.0f, 0.8f, 0.5f}}},   // high-pass
        {48000, {{0.25f, 0.5f, 0.5f, 0.6f, 0.7f, 1.0f, 0.6f}}},    // band-pass, gain q
        {48000, {{0.375f, 0.5f, 1.0f, 0.3f, 1.0f, 1.0f, 0.5f}}},   // band-pass, 0 dB
        {96000, {{0.5f, 0.5f, 0.2f, 0.45f, 1.0f, 0.5f, 1.0f}}},    // notch
        {96000, {{0.625f, 0.9f, 0.4f, 0.5f, 0.5f, 1.0f, 0.5f}}},   // peaking +12 dB
        {44100, {{0.75f, 0.1f, 0.06f, 0.35f, 1.0f, 1.0f, 0.5f}}},  // low shelf -12 dB
        {8000, {{1.0f, 1.0f, 0.6f, 0.7f, 1.0f, 1.0f, 0.4f}}},      // high shelf +15 dB
    };
    const StereoBuffer in(noise(6000, 21), noise(6000, 22, 0.7f));
    for (const Case& c : cases) {
        auto fx = startPlugin(kProduct, static_cast<float>(c.rate), 512);
        setAll(*fx, c.settings);
        const StereoBuffer out = fx->render(in, 333);
        const ReferenceCoefficients coefficients = designFor(c.settings, c.rate);
        ReferenceBiquad left(coefficients), right(coefficients);
        const double tolerance = 2e-5 * std::max(1.0, peakGain(coefficients, 2000));
        expectNear(out.left, chain(in.left, c.settings, left), tolerance, "left");
        expectNear(out.right, chain(in.right, c.settings, right), tolerance, "right");
    }
}

TEST(TarvelHost, FactoryProgramIsTheTopLowPass) {
    auto fx = startPlugin(kProduct, 44100.0f, 512);
    const StereoBuffer in(noise(4000, 23), noise(4000, 24));
    const StereoBuffer out = fx->render(in, 512);
    ReferenceBiquad left(designFor(kFactory, 44100)), right(designFor(kFactory, 44100));
    expectNear(out.left, chain(in.left, kFactory, left), 5e-5, "left");
    expectNear(out.right, chain(in.right, kFactory, right), 5e-5, "right");
}

TEST(TarvelHost, DryMixIsInputTimesInputGainTimesOutputGain) {
    const Settings cases[] = {{{0.0f, 0.5f, 1.0f, 0.1f, 0.0f, 1.0f, 0.5f}},
                              {{0.5f, 0.0f, 0.0f, 1.0f, 0.0f, 0.3f, 1.0f}},
                              {{1.0f, 1.0f, 1.0f, 1.0f, 0.0f, 0.7f, 0.2f}}};
    const StereoBuffer in(noise(3000, 25), noise(3000, 26));
    for (const Settings& s : cases) {
        auto fx = startPlugin(kProduct, 48000.0f, 256);
        setAll(*fx, s);
        const StereoBuffer out = fx->render(in, 256);
        const float factor = 2.0f * s.values[kOutput];
        for (size_t i = 0; i < in.frames(); ++i) {
            ASSERT_NEAR(out.left[i], in.left[i] * s.values[kInput] * factor, 1e-6f) << i;
            ASSERT_NEAR(out.right[i], in.right[i] * s.values[kInput] * factor, 1e-6f) << i;
        }
    }
}

TEST(TarvelHost, ResumeAsksForMidiAndControllersMoveResonanceAndCutoff) {
    auto fx = openPlugin(kProduct);
    HostCallback::instance().clear();
    fx->resume();
    const auto wants = HostCallback::instance().callsWithOpcode(audioMasterWantMidi);
    ASSERT_EQ(wants.size(), 1u);
    EXPECT_EQ(wants[0].effect, fx->effect());
    EXPECT_EQ(wants[0].value, 1);

    fx->setParameter(kCutoff, 0.2f);
    EXPECT_EQ(fx->sendMidi({{0xBF, 74, 127}}), 1);  // channel 16
    EXPECT_EQ(fx->getParameter(kCutoff), 1.0f);
    EXPECT_EQ(fx->paramDisplay(kCutoff), "22000");
    EXPECT_EQ(fx->sendMidi({{0xB3, 71, 64}}), 1);
    EXPECT_EQ(fx->getParameter(kResonance), 64 * 0.007874015718698502f);

    // Other controllers and other messages change nothing.
    const MidiMessage ignored[] = {{0xB0, 7, 0}, {0x9F, 74, 10}, {0x80, 71, 3}, {0xE0, 74, 0}, {0xB0, 75, 5}};
    for (const MidiMessage& m : ignored) {
        fx->sendMidi({m});
        EXPECT_EQ(fx->getParameter(kCutoff), 1.0f) << int(m.status) << " " << int(m.data1);
        EXPECT_EQ(fx->getParameter(kResonance), 64 * 0.007874015718698502f);
    }
    // The controller number and value are read in seven bits; the last change wins.
    fx->sendMidi({{0xB0, 74 | 0x80, 0x80 | 10}, {0xB5, 74, 0}, {0xB5, 74, 32}});
    EXPECT_EQ(fx->getParameter(kCutoff), 32 * 0.007874015718698502f);
    EXPECT_EQ(fx->dispatch(effProcessEvents, 0, 0, nullptr), 1);
}

TEST(TarvelHost, ControllerChangesActFromTheNextBlock) {
    auto fx = startPlugin(kProduct, 44100.0f, 256);
    Settings s = {{0.0f, 0.5f, 0.2f, 0.3f, 1.0f, 1.0f, 0.5f}};
    setAll(*fx, s);
    const StereoBuffer in(noise(1024, 27), noise(1024, 28));
    ReferenceBiquad left(designFor(s, 44100));
    StereoBuffer first(std::vector<float>(in.left.begin(), in.left.begin() + 512),
                       std::vector<float>(in.right.begin(), in.right.begin() + 512));
    StereoBuffer second(std::vector<float>(in.left.begin() + 512, in.left.end()),
                        std::vector<float>(in.right.begin() + 512, in.right.end()));
    const StereoBuffer out1 = fx->render(first, 256);
    fx->sendMidi({{0xB0, 71, 127}, {0xB0, 74, 100}});
    const StereoBuffer out2 = fx->render(second, 256);
    expectNear(out1.left, chain(first.left, s, left), 1e-5, "before");
    s.values[kResonance] = 1.0f;
    s.values[kCutoff] = 100 * 0.007874015718698502f;
    left.redesign(designFor(s, 44100));  // history carried on
    expectNear(out2.left, chain(second.left, s, left), 2e-5, "after");
}

TEST(TarvelHost, ProgramsKeepTheirEdits) {
    auto fx = openPlugin(kProduct);
    for (int p = 0; p < 5; ++p) {
        bool answered = false;
        EXPECT_EQ(fx->programNameIndexed(p, &answered), "Init");
        EXPECT_TRUE(answered);
    }
    bool answered = true;
    fx->programNameIndexed(5, &answered);
    EXPECT_FALSE(answered);

    fx->setParameter(kResonance, 0.7f);
    fx->setProgram(1);
    EXPECT_EQ(fx->getParameter(kResonance), 0.06f);
    fx->setProgram(0);
    EXPECT_EQ(fx->getParameter(kResonance), 0.7f);
    EXPECT_EQ(fx->paramDisplay(kResonance), "69");  // 100 x 0.7f is 69.99999..., the fraction dropped
    fx->setProgram(5);                              // outside the bank
    EXPECT_EQ(fx->program(), 0);
}

TEST(TarvelHost, SampleRateChangeRedesignsAndClearsTheHistory) {
    auto fx = startPlugin(kProduct, 44100.0f, 512);
    Settings s = {{0.0f, 0.5f, 0.9f, 0.4f, 1.0f, 1.0f, 0.5f}};
    setAll(*fx, s);
    EXPECT_EQ(fx->paramDisplay(kCutoff), "3057");
    fx->render(StereoBuffer(std::vector<float>(2000, 1.0f), std::vector<float>(2000, -1.0f)), 512);
    fx->dispatch(effSetSampleRate, 0, 0, nullptr, 96000.0f);
    EXPECT_EQ(fx->paramDisplay(kCutoff), "6650");
    const StereoBuffer in(impulse(3000, 0, 0.5f), impulse(3000, 0, -0.25f));
    const StereoBuffer out = fx->render(in, 512);
    ReferenceBiquad left(designFor(s, 96000)), right(designFor(s, 96000));
    expectNear(out.left, chain(in.left, s, left), 1e-6, "left");
    expectNear(out.right, chain(in.right, s, right), 1e-6, "right");
}

TEST(TarvelHost, SuspendClearsTheHistoryAndParameterChangesKeepIt) {
    Settings s = {{0.375f, 0.5f, 0.9f, 0.5f, 1.0f, 1.0f, 0.5f}};
    const std::vector<float> ones(1000, 1.0f);
    auto fx = startPlugin(kProduct, 48000.0f, 512);
    setAll(*fx, s);
    fx->render(StereoBuffer(ones, ones), 500);
    fx->suspend();
    fx->resume();
    const StereoBuffer in(noise(2000, 29), noise(2000, 30));
    const StereoBuffer out = fx->render(in, 500);
    ReferenceBiquad fresh(designFor(s, 48000));
    expectNear(out.left, chain(in.left, s, fresh), 1e-5, "after suspend");

    // A new cutoff mid-signal continues from the history it had.
    s.values[kCutoff] = 0.3f;
    fx->setParameter(kCutoff, 0.3f);
    const StereoBuffer more(noise(2000, 31), noise(2000, 32));
    const StereoBuffer out2 = fx->render(more, 500);
    fresh.redesign(designFor(s, 48000));
    expectNear(out2.left, chain(more.left, s, fresh), 1e-5, "after the change");
}

TEST(TarvelHost, AccumulatingProcessAddsAndInPlaceWorks) {
    const Settings s = {{0.625f, 0.8f, 0.5f, 0.5f, 0.8f, 0.9f, 0.5f}};
    const StereoBuffer in(noise(700, 33), noise(700, 34));
    auto accumulating = startPlugin(kProduct, 44100.0f, 64);
    auto replacing = startPlugin(kProduct, 44100.0f, 64);
    auto inPlace = startPlugin(kProduct, 44100.0f, 64);
    setAll(*accumulating, s);
    setAll(*replacing, s);
    setAll(*inPlace, s);
    StereoBuffer acc(700, 0.5f);
    accumulating->process(in.left.data(), in.right.data(), acc.left.data(), acc.right.data(), 700);
    const StereoBuffer rep = replacing->render(in, 700);
    StereoBuffer buffer = in;
    inPlace->processReplacing(buffer.left.data(), buffer.right.data(), buffer.left.data(), buffer.right.data(), 700);
    ReferenceBiquad left(designFor(s, 44100));
    const std::vector<double> expected = chain(in.left, s, left);
    for (size_t i = 0; i < in.frames(); ++i) {
        ASSERT_NEAR(rep.left[i], expected[i], 1e-5) << i;
        ASSERT_NEAR(acc.left[i], 0.5f + rep.left[i], 1e-6f) << i;
        ASSERT_NEAR(acc.right[i], 0.5f + rep.right[i], 1e-6f) << i;
        ASSERT_EQ(buffer.left[i], rep.left[i]) << i;
        ASSERT_EQ(buffer.right[i], rep.right[i]) << i;
    }
}

TEST(TarvelHost, OutOfRangeValuesActAsTheNearestEndOfTheirRange) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        int index;
        float hostile;
        float limited;
    };
    const Case cases[] = {{kType, 1.125f, 1.0f},   {kType, -3.0f, 0.0f},      {kType, nan, 0.0f},
                          {kGain, 4.0f, 1.0f},     {kGain, -1.0f, 0.0f},      {kResonance, 9.0f, 1.0f},
                          {kResonance, nan, 0.0f}, {kCutoff, 2.0f, 1.0f},     {kCutoff, -INFINITY, 0.0f},
                          {kMix, 5.0f, 1.0f},      {kMix, nan, 0.0f},         {kInput, 1e30f, 1.0f},
                          {kInput, -2.0f, 0.0f},   {kOutput, INFINITY, 1.0f}, {kOutput, nan, 0.0f}};
    const StereoBuffer in(noise(2000, 35), noise(2000, 36));
    const Settings base = {{0.625f, 0.7f, 0.5f, 0.5f, 0.6f, 0.8f, 0.4f}};
    for (const Case& c : cases) {
        auto hostile = startPlugin(kProduct, 44100.0f, 512);
        auto limited = startPlugin(kProduct, 44100.0f, 512);
        setAll(*hostile, base);
        setAll(*limited, base);
        hostile->setParameter(c.index, c.hostile);
        limited->setParameter(c.index, c.limited);
        const float stored = hostile->getParameter(c.index);
        EXPECT_TRUE(std::isnan(c.hostile) ? std::isnan(stored) : stored == c.hostile);
        const StereoBuffer a = hostile->render(in, 512);
        const StereoBuffer b = limited->render(in, 512);
        for (size_t i = 0; i < in.frames(); ++i) {
            ASSERT_EQ(a.left[i], b.left[i]) << c.index << " at " << c.hostile << " frame " << i;
            ASSERT_EQ(a.right[i], b.right[i]) << c.index << " at " << c.hostile << " frame " << i;
        }
    }
}

// A finite input so loud that the filter's sum passes its runaway level
// restarts that channel's history from silence (its wet output there is 0).
// Blocks of up to four frames take another path than longer ones; a runaway
// on any frame of such a block, or on two frames in a row, must give what
// long blocks give.
TEST(TarvelHost, ARunawayInAFewFrameBlockRestartsTheChannelAsLongBlocksDo) {
    const Settings s = {{0.0f, 0.5f, 0.0f, 0.5f, 1.0f, 1.0f, 0.5f}};  // wet only, unity gains
    StereoBuffer in(noise(1000, 43), noise(1000, 44));
    const std::vector<size_t> spikesL = {50, 201, 202, 600}, spikesR = {123, 201, 403, 601};
    for (size_t i : spikesL) in.left[i] = 3e38f;
    for (size_t i : spikesR) in.right[i] = i % 2 ? -3e38f : 2e38f;

    const ReferenceCoefficients design = designFor(s, 44100);
    const auto restarted = [&](const std::vector<float>& x, const std::vector<size_t>& spikes) {
        ReferenceBiquad filter(design);
        std::vector<double> y(x.size());
        for (size_t i = 0; i < x.size(); ++i) {
            if (std::find(spikes.begin(), spikes.end(), i) != spikes.end()) {
                filter = ReferenceBiquad(design);
                y[i] = 0.0;
            } else {
                y[i] = filter.step(x[i]);
            }
        }
        return y;
    };
    auto reference = startPlugin(kProduct, 44100.0f, 512);
    setAll(*reference, s);
    const StereoBuffer expected = reference->render(in, 512);
    expectNear(expected.left, restarted(in.left, spikesL), 1e-5, "left, blocks of 512");
    expectNear(expected.right, restarted(in.right, spikesR), 1e-5, "right, blocks of 512");
    for (int32_t block = 1; block <= 5; ++block) {
        auto fx = startPlugin(kProduct, 44100.0f, 512);
        setAll(*fx, s);
        const StereoBuffer out = fx->render(in, block);
        EXPECT_EQ(firstDifference(out, expected), -1) << "blocks of " << block;
    }
}

TEST(TarvelHost, ExtremeRatesAndSettingsStayFinite) {
    const float rates[] = {8000.0f, 11025.0f, 44100.0f, 176400.0f, 384000.0f};
    const float corners[] = {0.0f, 1.0f};
    const StereoBuffer in(noise(4096, 37), noise(4096, 38));
    for (float rate : rates) {
        for (int type = 0; type < 8; ++type) {
            auto fx = startPlugin(kProduct, rate, 1024);
            fx->setParameter(kType, type / 8.0f);
            for (float resonance : corners)
                for (float cutoff : corners)
                    for (float gain : corners) {
                        fx->setParameter(kResonance, resonance);
                        fx->setParameter(kCutoff, cutoff);
                        fx->setParameter(kGain, gain);
                        const StereoBuffer out = fx->render(in, 1024);
                        ASSERT_TRUE(allFinite(out.left) && allFinite(out.right)) << rate << " type " << type;
                    }
        }
    }
}

// Full cutoff lands on half the rate at multiples of 2000 Hz. Ten seconds of
// full-scale noise must stay within the bound the response itself sets (the
// sum of its impulse response magnitudes) and keep tracking the stable
// reference designed just below half the rate: a growing mode would leave it.
TEST(TarvelHost, FullCutoffStaysStableForTenSecondsOfNoise) {
    const int rates[] = {44100, 48000, 96000, 192000};
    struct Corner {
        float type, resonance, gain;
    };
    std::vector<Corner> corners;
    for (int type = 0; type < 8; ++type)
        for (float resonance : {0.0f, 1.0f})
            for (float gain : {0.0f, 1.0f})
                if (type >= 5 || gain == 0.0f) corners.push_back({type / 8.0f, resonance, gain});
    for (int rate : rates) {
        const size_t frames = static_cast<size_t>(rate) * 10;
        const StereoBuffer in(noise(frames, 41), noise(frames, 42));
        for (const Corner& c : corners) {
            const Settings s = {{c.type, c.gain, c.resonance, 1.0f, 1.0f, 1.0f, 0.5f}};
            auto fx = startPlugin(kProduct, static_cast<float>(rate), 4096);
            setAll(*fx, s);
            const StereoBuffer out = fx->render(in, 4096);
            const ReferenceCoefficients design = designFor(s, rate);
            const double l1 = impulseResponseL1(design);
            const double bound = l1 * (1 + 1e-4) + 1e-5;
            // Each output is rounded to a float (half an ulp, 2^-24 relative) and
            // that error circulates through the feedback part 1/A(z).
            const double feedbackL1 = impulseResponseL1({1.0, 0.0, 0.0, design.a1, design.a2});
            const double tolerance = 2.0 * std::ldexp(1.0, -24) * std::max(1.0, bound) * feedbackL1 + 1e-6;
            ReferenceBiquad left(design), right(design);
            const std::vector<double> expected[2] = {chain(in.left, s, left), chain(in.right, s, right)};
            const std::vector<float>* channels[2] = {&out.left, &out.right};
            for (int ch = 0; ch < 2; ++ch) {
                const std::vector<float>& y = *channels[ch];
                ASSERT_TRUE(allFinite(y)) << rate << " type " << c.type;
                EXPECT_LE(peak(y), bound) << rate << " type " << c.type << " q " << c.resonance;
                double secondError = 0, lastError = 0;
                for (size_t i = rate; i < 2 * size_t(rate); ++i)
                    secondError = std::max(secondError, std::fabs(y[i] - expected[ch][i]));
                for (size_t i = 9 * size_t(rate); i < frames; ++i)
                    lastError = std::max(lastError, std::fabs(y[i] - expected[ch][i]));
                EXPECT_LE(secondError, tolerance)
                    << rate << " type " << c.type << " q " << c.resonance << " gain " << c.gain;
                EXPECT_LE(lastError, tolerance)
                    << rate << " type " << c.type << " q " << c.resonance << " gain " << c.gain;
            }
        }
    }
}
