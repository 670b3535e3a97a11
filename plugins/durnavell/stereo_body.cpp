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
    delays.setSampleRate(sampleRate);
    if (!delays.setMaxTime(StereoBody::kMaxDelayMs)) throw std::bad_alloc();
}

StereoBody::StereoBody() : RateBoundBody(kInfo) {}

void StereoBody::applyParameter(int32_t index, float) {
    if (index != kDelay) {
        updateMix();
        return;
    }
    StereoEngines& e = engines();
    const auto share = static_cast<float>(blockUnit(kDelay, rate()));
    e.delays.setDelay(ShortDelayPair::kLeft, share < 0.0f ? -share : 0.0f);
    e.delays.setDelay(ShortDelayPair::kRight, share < 0.0f ? 0.0f : share);
}

void StereoBody::resetEngines() { engines().delays.reset(); }

void StereoBody::updateMix() {
    const float b = finiteOrZero(blockValue(kBalance1));
    const float w = finiteOrZero(blockValue(kWet));
    const float d = finiteOrZero(blockValue(kBalance2));
    const float g = finiteOrZero(blockValue(kLevel));
    mix.centre = finiteOrZero(blockValue(kCentre));
    mix.blend1 = finiteOrZero(blockValue(kBlend1));
    mix.dry = finiteOrZero(blockValue(kDry));
    mix.blend2 = finiteOrZero(blockValue(kBlend2));
    mix.rest1 = 1.0f - mix.blend1;
    mix.rest2 = 1.0f - mix.blend2;
    mix.wetLeft = 2.0f * w * (1.0f - b);
    mix.wetRight = 2.0f * w * b;
    const float sign = blockValue(kPolarity) >= 0.5f ? -1.0f : 1.0f;
    mix.levelLeft = sign * (2.0f * g * (1.0f - d));
    mix.levelRight = sign * (2.0f * g * d);
}

inline void StereoBody::Mix::frame(float L, float R, float dl, float dr, float& outL, float& outR) const {
    const float m1 = rest1 * (dl + dr) + blend1 * dl;
    const float m2 = rest1 * (dl + dr) + blend1 * dr;
    const float x1 = wetLeft * m1 + dry * L;
    const float x2 = wetRight * m2 + dry * R;
    const float p1 = rest2 * (x1 + x2) + blend2 * x1;
    const float p2 = rest2 * (x1 + x2) + blend2 * x2;
    outL = levelLeft * p1;
    outR = levelRight * p2;
}

void StereoBody::renderRun(const float* inL, const float* inR, float* outL, float* outR, int32_t frames) {
    StereoEngines& e = engines();
    const Mix m = mix;
    const float k = m.centre;
    if (frames <= kFewFrames) {
        // Frame by frame: the vectorised loops' set-up would cost more.
        for (int32_t i = 0; i < frames; ++i) {
            const float L = inL[i];
            const float R = inR[i];
            float dl;
            float dr;
            e.delays.processFrame(L - k * R, R - k * L, dl, dr);
            m.frame(L, R, dl, dr, outL[i], outR[i]);
        }
        return;
    }
    renderLongRun(inL, inR, outL, outR, frames);
}

void StereoBody::renderLongRun(const float* inL, const float* inR, float* outL, float* outR, int32_t frames) {
    StereoEngines& e = engines();
    const Mix m = mix;
    const float k = m.centre;
    // The delay-line inputs of the run, both lines in one go, then the
    // mixing loop, which the compiler vectorises.
    float delayedL[kRunFrames];
    float delayedR[kRunFrames];
    for (int32_t i = 0; i < frames; ++i) {
        delayedL[i] = inL[i] - k * inR[i];
        delayedR[i] = inR[i] - k * inL[i];
    }
    e.delays.processRun(delayedL, delayedR, frames);
    for (int32_t i = 0; i < frames; ++i) {
        float l;
        float r;
        m.frame(inL[i], inR[i], delayedL[i], delayedR[i], l, r);
        outL[i] = l;
        outR[i] = r;
    }
}
