// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
#include "filter_body.h"

#include <cmath>

#include "displays.h"
#include "half_rate.h"
#include "text.h"
#include "unit_interval.h"

namespace {

// Display names of the responses, in FilterType order (entry floor(8 v); 1.0 gives the last).
const char* const kResponseNames[] = {"Lo-Pass", "Hi-Pass", "Band-Pass1", "Band-Pass2",
                                      "Notch",   "Peaking", "Lo-Shelf",   "Hi-Shelf"};

int responseIndex(float filterType) {
    if (!(filterType > 0.0f)) return 0;  // below the table, or NaN
    if (filterType >= 1.0f) return 7;    // 1.0 (entry 8) and beyond: the last response
    const int index = static_cast<int>(8.0f * filterType);
    return index < 7 ? index : 7;
}

void displayResponse(double index, char* text) {
    copyText(text, kResponseNames[static_cast<int>(index)], kDisplayTextSize);
}

// 20 + R v sin^2(v pi/2) Hz, v limited to 0..1.
double cutoffHz(float cutoffFreq, float sampleRate) {
    return FilterBody::cutoffHzFor(limitToUnit(cutoffFreq), sampleRate);
}

// The float nearest 1/127, so controller value 127 gives exactly 1.0.
constexpr float kControllerStep = 0.007874015718698502f;
constexpr int kResonanceController = 71;
constexpr int kCutoffController = 74;

float controllerShare(int value) { return static_cast<float>(value) * kControllerStep; }

const ParameterInfo kParameters[] = {
    // name, label (none: left to the host), host value -> unit, display of the unit, port, MIDI controller
    {"FilterType", nullptr, mapping<responseIndex>, displayResponse, menu("filter_type")},
    {"FilterGain", "dB", mapping<FilterBody::gainDbFor>, displayDecimals<2>,
     inUnit("filter_gain", PortUnit::Decibel)},  // 30 v - 15 dB
    {"Resonance",
     "%",
     storedValue,
     displayPercent,
     share("resonance"),
     {kResonanceController, controllerShare}},  // Q = 7.5 v + 0.5
    {"CutoffFreq",
     "Hz",
     mapping<cutoffHz>,
     displayWholePart,
     logScale("cutoff", PortUnit::Hertz),
     {kCutoffController, controllerShare}},
    {"Mix", "%", storedValue, displayPercent, share("mix")},              // wet share
    {"Input", "%", storedValue, displayPercent, share("input")},          // linear input gain
    {"Output", "%", storedValue, displayDoublePercent, share("output")},  // linear output gain 2 v
};

using FilterProgram = FactoryProgramOf<FilterBody::kParamCount>;

const ProgramValues<FilterBody::kParamCount> kInit = {0.0f, 0.5f, 0.06f, 1.0f, 1.0f, 1.0f, 0.5f};

const FilterProgram kPrograms[] = {{"Init", kInit}, {"Init", kInit}, {"Init", kInit}, {"Init", kInit}, {"Init", kInit}};

const EffectInfo kInfo =
    describeEffect("Tarvel", {"tarvel", 0x64776154, EffectCategory::Filter}, 0, kParameters, kPrograms);

constexpr double kHalfPi = 1.5707963267948966;

}  // namespace

FilterBody::FilterBody() : RateBoundBody(kInfo) {}

FilterResponse FilterBody::responseFor(float filterType) {
    return static_cast<FilterResponse>(responseIndex(filterType));
}

double FilterBody::gainDbFor(float filterGain) { return 30.0f * limitToUnit(filterGain) - 15.0f; }

double FilterBody::qFor(float resonance) { return 7.5 * limitToUnit(resonance) + 0.5; }

double FilterBody::cutoffHzFor(float cutoffFreq, float sampleRate) {
    const double range = 1000.0 * wholeKilohertzInHalfRate(sampleRate) - 20.0;
    const double v = cutoffFreq;
    const double s = std::sin(v * kHalfPi);
    return 20.0 + range * v * s * s;
}

void FilterBody::applyParameter(int32_t index, float) {
    if (index > kCutoffFreq) {
        levels.input = limitToUnit(blockValue(kInput));
        levels.mix = limitToUnit(blockValue(kMix));
        levels.dry = 1.0f - levels.mix;
        levels.output = 2.0f * limitToUnit(blockValue(kOutput));
        return;
    }
    FilterEngines& e = engines();
    e.filter.design(responseFor(blockValue(kFilterType)), blockUnit(kCutoffFreq, e.sampleRate),
                    qFor(blockValue(kResonance)), blockUnit(kFilterGain, e.sampleRate));
}

void FilterBody::resetEngines() { engines().filter.reset(); }

void FilterBody::renderRun(const float* inL, const float* inR, float* outL, float* outR, int32_t frames) {
#if defined(__SSE2__)
    if (frames <= kFewFrames && conversionsRoundToNearest()) {
        // Frame by frame, both channels side by side (the same samples as
        // the run, whose set-up would cost more than these frames).
        const Levels g = levels;
        BiquadFilter& filter = engines().filter;
        for (int32_t i = 0; i < frames; ++i) {
            const __m128 x = g.input.frame() * loadStereoFrame(inL[i], inR[i]);
            __m128 y;
            if (!filter.processStereoNearest(x, y)) {
                // A sum past the runaway level: the run takes it from here.
                renderLongRun(inL + i, inR + i, outL + i, outR + i, frames - i);
                return;
            }
            storeStereoFrame(g.mixed(x, y), outL[i], outR[i]);
        }
        return;
    }
#endif
    renderLongRun(inL, inR, outL, outR, frames);
}

void FilterBody::renderLongRun(const float* inL, const float* inR, float* outL, float* outR, int32_t frames) {
    const Levels g = levels;
    BiquadFilter& filter = engines().filter;
    // The scaled input into the outputs (each is its own channel's input at
    // most), the filter over the whole run, then the mix, which the compiler
    // vectorises.
    for (int32_t i = 0; i < frames; ++i) {
        outL[i] = inL[i] * g.input;
        outR[i] = inR[i] * g.input;
    }
    float yL[kRunFrames], yR[kRunFrames];
    filter.processRun(outL, outR, yL, yR, frames);
    for (int32_t i = 0; i < frames; ++i) {
        outL[i] = g.mixed(outL[i], yL[i]);
        outR[i] = g.mixed(outR[i], yR[i]);
    }
}
