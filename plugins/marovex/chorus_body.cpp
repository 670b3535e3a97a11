// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
#include "chorus_body.h"

#include <algorithm>
#include <new>

#include "displays.h"
#include "half_rate.h"
#include "text.h"
#include "unit_interval.h"

namespace {

// Index 0 is the crossover; each band's eight follow, low band first.
enum BandParam { kVoices, kDelay, kFeedback, kLfoShape, kRange, kLfoFreq, kWet, kDry, kBandParams };
constexpr int32_t kCrossover = 0;
constexpr int32_t kLowBand = 1;
constexpr int32_t kHighBand = kLowBand + kBandParams;
constexpr int32_t kParamCount = kHighBand + kBandParams;
using ChorusProgram = FactoryProgramOf<kParamCount>;

// The crossover as shown: R v + 20 Hz with R = 1000 k - 20 and k the whole
// kilohertz in half the rate, so the text runs from 20 to 1000 k. The
// crossover in use runs to the exact half rate (crossoverFrequency): at
// 44100 Hz the text ends at "22000" while the crossover ends at 22050 Hz.
double shownCrossoverHz(float value, float sampleRate) {
    const double range = 1000.0 * wholeKilohertzInHalfRate(sampleRate) - 20.0;
    return range * limitToUnit(value) + 20.0;
}

// The longest base delay is 50 ms (the voice's line holds rate x 0.05 frames).
double delayMilliseconds(float value) { return static_cast<double>(ChorusVoice::delayFractionFor(value)) * 50.0; }

void displayVoiceCount(double count, char* text) { formatPrefixedFixed(text, kDisplayTextSize, "X", count, 0); }

void displayLfoShape(double value, char* text) { copyText(text, value > 0.5 ? "Sine" : "Triangle", kDisplayTextSize); }

const ParameterInfo kParameters[] = {
    // name, label, host value -> unit, display of the unit, port (and MIDI controller)
    {"DividingFreq", "Hz", mapping<shownCrossoverHz>, displayWholePart, logScale("crossover", PortUnit::Hertz)},
    {"LF FilterType", "", mapping<ChorusVoice::voiceCountFor>, displayVoiceCount, menu("lf_voices")},  // taps: X1..X4
    {"LF DelayTime", "ms", mapping<delayMilliseconds>, displayDecimals<2>, inUnit("lf_delay", PortUnit::Millisecond)},
    {"LF Feedback", "%", mapping<limitToUnit>, displayPercent, share("lf_feedback")},
    {"LF LFOType", "", storedValue, displayLfoShape, toggle("lf_lfo_shape", PortUnit::Stored)},
    {"LF Range", "%", mapping<limitToUnit>, displayPercent, share("lf_range")},
    {"LF LFOFreq", "Hz", mapping<ChorusVoice::lfoFrequencyFor>, displayDecimals<2>,
     inUnit("lf_lfo_rate", PortUnit::Hertz)},
    {"LF Wet", "%", mapping<limitToUnit>, displayPercent, share("lf_wet")},
    {"LF Dry", "%", mapping<limitToUnit>, displayPercent, share("lf_dry")},
    {"HF FilterType", "", mapping<ChorusVoice::voiceCountFor>, displayVoiceCount, menu("hf_voices")},
    {"HF DelayTime", "ms", mapping<delayMilliseconds>, displayDecimals<2>, inUnit("hf_delay", PortUnit::Millisecond)},
    {"HF Feedback", "%", mapping<limitToUnit>, displayPercent, share("hf_feedback")},
    {"HF LFOType", "", storedValue, displayLfoShape, toggle("hf_lfo_shape", PortUnit::Stored)},
    {"HF Range", "%", mapping<limitToUnit>, displayPercent, share("hf_range")},
    {"HF LFOFreq", "Hz", mapping<ChorusVoice::lfoFrequencyFor>, displayDecimals<2>,
     inUnit("hf_lfo_rate", PortUnit::Hertz)},
    {"HF Wet", "%", mapping<limitToUnit>, displayPercent, share("hf_wet")},
    {"HF Dry", "%", mapping<limitToUnit>, displayPercent, share("hf_dry")},
};

// Values in parameter order: crossover; then for the low and the high band:
// voices, delay, feedback, LFO shape, range, LFO rate, wet, dry.
const ProgramValues<kParamCount> kInit = {0.4f, 0.5f, 0.4f, 0.1f, 0.0f, 0.3f,  0.25f, 0.1f, 1.0f,
                                          0.5f, 0.4f, 0.1f, 0.0f, 0.3f, 0.25f, 0.1f,  1.0f};
// A crossover near 130 Hz, a two-tap sine chorus on the low band, the high band dry.
const ProgramValues<kParamCount> kDizozeZirir = {0.005f, 0.5f, 0.4f, 0.0f, 1.0f, 0.25f, 0.25f, 0.25f, 1.0f,
                                                 0.0f,   0.0f, 0.0f, 0.0f, 0.0f, 0.0f,  0.0f,  1.0f};

const ChorusProgram kPrograms[] = {
    {"Init", kInit}, {"Dizoze Zirir", kDizozeZirir},
    {"Init", kInit}, {"Init", kInit},
    {"Init", kInit}, {"Init", kInit},
    {"Init", kInit}, {"Init", kInit},
    {"Init", kInit}, {"Init", kInit},
};

const EffectInfo kInfo = describeEffect("Marhovex", {"marovex", 0x71763772, EffectCategory::Chorus},
                                        ChorusBody::kLatency, kParameters, kPrograms);

}  // namespace

// The crossover's runs of a few frames take the filter's unrolled path.
static_assert(FirFilter::tapCountFor(ChorusBody::kSplitterLength) == FirFilter::kUnrolledTaps);

ChorusEngines::ChorusEngines(float rate) : sampleRate(rate) {
    lowPass.setSampleRateAndLength(rate, ChorusBody::kSplitterLength);
    compensation.setSampleRateAndLength(rate, ChorusBody::kSplitterLength);
    lowVoice.setSampleRate(rate);
    highVoice.setSampleRate(rate);
    if (lowPass.length() == 0 || compensation.delay() == 0 || lowVoice.bufferFrames() == 0 ||
        highVoice.bufferFrames() == 0)
        throw std::bad_alloc();
}

ChorusBody::ChorusBody() : RateBoundBody(kInfo) {}

double ChorusBody::crossoverFrequency(float value, float sampleRate) {
    const double v = limitToUnit(value);
    return (static_cast<double>(sampleRate) * 0.5 * 0.001 * 1000.0 - 20.0) * v + 20.0;
}

void ChorusBody::applyParameter(int32_t index, float value) {
    ChorusEngines& e = engines();
    if (index == kCrossover) {
        e.lowPass.design(crossoverFrequency(value, e.sampleRate));
        return;
    }
    ChorusVoice& voice = index < kHighBand ? e.lowVoice : e.highVoice;
    switch ((index - kLowBand) % kBandParams) {
        case kVoices: voice.setVoiceCount(value); break;
        case kDelay: voice.setDelayTime(value); break;
        case kFeedback: voice.setFeedback(value); break;
        case kLfoShape: voice.setLfoShape(value); break;
        case kRange: voice.setRange(value); break;
        case kLfoFreq: voice.setLfoFrequency(value); break;
        case kWet: (index < kHighBand ? levels.lowWet : levels.highWet) = limitToUnit(value); break;
        case kDry: (index < kHighBand ? levels.lowDry : levels.highDry) = limitToUnit(value); break;
        default: break;
    }
}

void ChorusBody::resetEngines() {
    ChorusEngines& e = engines();
    e.lowPass.reset();
    e.compensation.reset();
    e.lowVoice.reset();
    e.highVoice.reset();
}

void ChorusBody::renderRun(const float* inL, const float* inR, float* outL, float* outR, int32_t frames) {
    // A few frames take the engines' few-frames paths, on arrays of their
    // size (the long run's set-up would cost more than these frames).
    if (frames <= kFewFrames)
        renderSteps<kFewFrames>(inL, inR, outL, outR, frames);
    else
        renderLongRun(inL, inR, outL, outR, frames);
}

void ChorusBody::renderLongRun(const float* inL, const float* inR, float* outL, float* outR, int32_t frames) {
    renderSteps<kRunFrames>(inL, inR, outL, outR, frames);
}

template <int32_t Capacity>
__attribute__((always_inline)) inline void ChorusBody::renderSteps(const float* inL, const float* inR, float* outL,
                                                                   float* outR, int32_t frames) {
    ChorusEngines& e = engines();
    // Each engine goes through the run in one call; every input of the run
    // is read before any output is written.
    float lowL[Capacity], lowR[Capacity], highL[Capacity], highR[Capacity];
    float lowWetL[Capacity], lowWetR[Capacity], highWetL[Capacity], highWetR[Capacity];
    e.lowPass.processRun(inL, inR, lowL, lowR, frames);
    e.compensation.processRun(inL, inR, highL, highR, frames);
    for (int32_t i = 0; i < frames; ++i) {
        highL[i] -= lowL[i];
        highR[i] -= lowR[i];
    }
    if constexpr (Capacity <= kFewFrames) {
        e.lowVoice.processFew(lowL, lowR, lowWetL, lowWetR, frames);
        e.highVoice.processFew(highL, highR, highWetL, highWetR, frames);
    } else {
        e.lowVoice.processRun(lowL, lowR, lowWetL, lowWetR, frames);
        e.highVoice.processRun(highL, highR, highWetL, highWetR, frames);
    }
    const Levels g = levels;
    for (int32_t i = 0; i < frames; ++i) {
        outL[i] = g.mixed(lowL[i], highL[i], lowWetL[i], highWetL[i]);
        outR[i] = g.mixed(lowR[i], highR[i], lowWetR[i], highWetR[i]);
    }
}
