// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
#include "stereo_body.h"

#include <cmath>
#include <new>

#include "displays.h"
#include "parameter_text.h"
#include "text.h"

namespace {

enum Param { kCentre, kDelay, kBlend1, kBalance1, kWet, kDry, kBlend2, kBalance2, kPolarity, kLevel, kParamCount };
using StereoProgram = FactoryProgramOf<kParamCount>;

// The delay as a signed share of the longest: below 0.5 the left line is
// delayed by -f, from 0.5 up the right line by f.
float signedDelayShare(float value) { return (value - 0.5f) * 2.0f; }

// The nominal milliseconds of the delayed side (share x 15), not the
// rounded sample count.
void displayDelay(double share, char* text) {
    const float f = static_cast<float>(share);
    if (f < 0.0f)
        formatPrefixedFixed(text, kDisplayTextSize, "L ", -f * StereoBody::kMaxDelayMs, 2);
    else
        formatPrefixedFixed(text, kDisplayTextSize, "R ", f * StereoBody::kMaxDelayMs, 2);
}

// "L 7.5" or "R 7.5" (with or without "ms"); a bare number is the right
// line's delay, a negative one the left line's.
bool readDelay(const char* text, double* share) {
    double sign = 1.0;
    if (text[0] == 'L' || text[0] == 'l' || text[0] == 'R' || text[0] == 'r') {
        sign = text[0] == 'L' || text[0] == 'l' ? -1.0 : 1.0;
        ++text;
    }
    double ms = 0.0;
    if (!readNumberWithLabel(text, "ms", &ms)) return false;
    *share = sign * ms / StereoBody::kMaxDelayMs;
    return true;
}

const ParameterInfo kParameters[] = {
    // name, label, host value -> unit, display of the unit, port (and MIDI controller)
    {"<-C->", "%", storedValue, displayPercent, share("centre")},  // k: share of the other channel subtracted
    {"[D]", "ms", mapping<signedDelayShare>, UnitDisplay{displayDelay, readDelay}, share("delay")},
    {"M<->S", "%", storedValue, displayPercent, share("blend1")},    // a: first mono/stereo blend
    {"L<->R", "%", storedValue, displayPercent, share("balance1")},  // b: balance of the wet signal
    {"Wet", "%", storedValue, displayPercent, share("wet")},         // w
    {"Dry", "%", storedValue, displayPercent, share("dry")},         // y
    {"M<->S", "%", storedValue, displayPercent, share("blend2")},    // q: second mono/stereo blend
    {"L<->R", "%", storedValue, displayPercent, share("balance2")},  // d: output balance
    {"[-]", "", storedValue, displayPassAct,
     toggle("polarity", PortUnit::Stored)},                    // polarity: ACT inverts both outputs
    {"->", "%", storedValue, displayPercent, share("level")},  // g: output level
};

const ProgramValues<kParamCount> kInit = {1.0f, 0.5f, 1.0f, 0.5f, 0.4f, 0.8f, 1.0f, 0.5f, 0.0f, 1.0f};
const ProgramValues<kParamCount> kMidToSide = {0.0f, 0.75f, 0.5f, 0.5f, 1.0f, 0.0f, 1.0f, 0.5f, 0.0f, 1.0f};

const StereoProgram kPrograms[] = {
    {"Init", kInit}, {"M->S", kMidToSide}, {"Init", kInit}, {"Init", kInit}, {"Init", kInit},
    {"Init", kInit}, {"Init", kInit},      {"Init", kInit}, {"Init", kInit}, {"Init", kInit},
};

const EffectInfo kInfo =
    describeEffect("Durna Vell", {"durnavell", 0x54616765, EffectCategory::StereoImage}, 0, kParameters, kPrograms);

// Values are used as sent, also outside 0..1; only a non-finite one,
// which would poison the delay lines and the output, counts as 0.
float finiteOrZero(float value) { return std::isfinite(value) ? value : 0.0f; }

}  // namespace

StereoEngines::StereoEngines(float sampleRate) {
    for (ShortDelay* delay : {&leftDelay, &rightDelay}) {
        delay->setSampleRate(sampleRate);
        if (!delay->setMaxTime(StereoBody::kMaxDelayMs)) throw std::bad_alloc();
    }
}

StereoBody::StereoBody() : RateBoundBody(kInfo) {}

void StereoBody::applyParameter(int32_t index, float) {
    if (index != kDelay) return;  // the others are read by the processing loop
    StereoEngines& e = engines();
    const auto share = static_cast<float>(blockUnit(kDelay, rate()));
    e.leftDelay.setDelay(share < 0.0f ? -share : 0.0f);
    e.rightDelay.setDelay(share < 0.0f ? 0.0f : share);
}

void StereoBody::resetEngines() {
    engines().leftDelay.reset();
    engines().rightDelay.reset();
}

void StereoBody::renderRun(const float* inL, const float* inR, float* outL, float* outR, int32_t frames) {
    const float k = finiteOrZero(blockValue(kCentre));
    const float a = finiteOrZero(blockValue(kBlend1));
    const float b = finiteOrZero(blockValue(kBalance1));
    const float w = finiteOrZero(blockValue(kWet));
    const float y = finiteOrZero(blockValue(kDry));
    const float q = finiteOrZero(blockValue(kBlend2));
    const float d = finiteOrZero(blockValue(kBalance2));
    const float g = finiteOrZero(blockValue(kLevel));
    const bool invert = blockValue(kPolarity) >= 0.5f;
    StereoEngines& e = engines();

    const float wetLeft = 2.0f * w * (1.0f - b);
    const float wetRight = 2.0f * w * b;
    const float levelLeft = 2.0f * g * (1.0f - d);
    const float levelRight = 2.0f * g * d;
    const float sign = invert ? -1.0f : 1.0f;
    // The delay-line inputs of the run, both lines in one go, then the
    // mixing loop, which the compiler vectorises.
    float delayedL[kRunFrames];
    float delayedR[kRunFrames];
    for (int32_t i = 0; i < frames; ++i) {
        delayedL[i] = inL[i] - k * inR[i];
        delayedR[i] = inR[i] - k * inL[i];
    }
    e.leftDelay.processRun(delayedL, frames);
    e.rightDelay.processRun(delayedR, frames);
    for (int32_t i = 0; i < frames; ++i) {
        const float L = inL[i];
        const float R = inR[i];
        const float dl = delayedL[i];
        const float dr = delayedR[i];
        const float m1 = (1.0f - a) * (dl + dr) + a * dl;
        const float m2 = (1.0f - a) * (dl + dr) + a * dr;
        const float x1 = wetLeft * m1 + y * L;
        const float x2 = wetRight * m2 + y * R;
        const float p1 = (1.0f - q) * (x1 + x2) + q * x1;
        const float p2 = (1.0f - q) * (x1 + x2) + q * x2;
        outL[i] = sign * (levelLeft * p1);
        outR[i] = sign * (levelRight * p2);
    }
}
