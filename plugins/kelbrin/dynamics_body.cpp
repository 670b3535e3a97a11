// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
#include "dynamics_body.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>

#include "displays.h"
#include "parameter_text.h"
#include "text.h"
#include "unit_interval.h"

namespace {

enum Param { kInputGain, kThreshold, kRatio, kAttack, kRelease, kKnee, kArc, kOutputGain, kParamCount };
using DynamicsProgram = FactoryProgramOf<kParamCount>;

float decibelsOf(float v) { return (limitToUnit(v) - 0.5f) * 60.0f; }
// The same gain as a factor, 10^(3 (v - 0.5)).
float gainOf(float v) { return std::pow(10.0f, 3.0f * (limitToUnit(v) - 0.5f)); }

// Below 1:1 with two decimals, up to 10:1 with one, then infinite.
void displayRatio(double ratio, char* text) {
    if (ratio < 1.0)
        formatFixed(text, kDisplayTextSize, ratio, 2);
    else if (ratio <= 10.0)
        formatFixed(text, kDisplayTextSize, ratio, 1);
    else
        copyText(text, "oo", kDisplayTextSize);
    const int used = static_cast<int>(std::strlen(text));
    copyText(text + used, ":1.0", kDisplayTextSize - used);
}

// "4", "4:1" or "4.0:1.0"; "oo" (with or without ":1") for the infinite ratio.
bool readRatio(const char* text, double* ratio) {
    if (std::strncmp(text, "oo", 2) == 0 &&
        (text[2] == '\0' || std::strcmp(text + 2, ":1") == 0 || std::strcmp(text + 2, ":1.0") == 0)) {
        *ratio = std::numeric_limits<double>::infinity();
        return true;
    }
    return readNumberWithLabel(text, ":1.0", ratio) || readNumberWithLabel(text, ":1", ratio);
}

const ParameterInfo kParameters[] = {
    // name, label, host value -> unit, display of the unit, port (and MIDI controller)
    {"InputGain", "dB", mapping<decibelsOf>, displayDecimals<1>,
     inUnit("input_gain", PortUnit::Decibel)},  // -30..+30 dB
    {"Threshold", "dB", mapping<Compressor::thresholdDecibelsFor>, displayDecimals<1>,
     inUnit("threshold", PortUnit::Decibel)},  // -60 v dB; 0 shows "-0.0"
    {"Ratio", "", mapping<Compressor::ratioFor>, UnitDisplay{displayRatio, readRatio},
     storedPort("ratio")},  // 0.5:1..1:1..10:1, then infinite
    {"AttackTime", "ms", mapping<Compressor::attackMillisecondsFor>, displayWholePart,
     inUnit("attack", PortUnit::Millisecond)},  // 200 v ms
    {"ReleaseTime", "ms", mapping<Compressor::releaseMillisecondsFor>, displayWholePart,
     inUnit("release", PortUnit::Millisecond)},                              // 1995 v + 5 ms
    {"Softknee", "%", mapping<limitToUnit>, displayPercent, share("knee")},  // knee blend v
    // The automatic release runs for any v above 0, although 0 < v < 0.5 shows "PASS".
    {"ARC", "", mapping<limitToUnit>, displayPassAct, toggle("arc")},
    {"OutputGain", "dB", mapping<decibelsOf>, displayDecimals<1>,
     inUnit("output_gain", PortUnit::Decibel)},  // -30..+30 dB
};

// 0 dB in and out, threshold 0 dB, 1:1, attack 0 ms, release 5 ms, no knee,
// ARC off: the level is untouched, the audio delayed by the look-ahead.
const ProgramValues<kParamCount> kInit = {0.5f, 0.0f, 0.5f, 0.0f, 0.0f, 0.0f, 0.0f, 0.5f};

const DynamicsProgram kPrograms[] = {
    {"Init", kInit}, {"Init", kInit}, {"Init", kInit}, {"Init", kInit}, {"Init", kInit},
};

// Each gain is applied to the frame that entered seven frames earlier: the
// look-ahead is latency, reported so hosts can line the output up.
const EffectInfo kInfo = describeEffect("Kelbrin", {"kelbrin", 0x68453061, EffectCategory::Dynamics},
                                        Compressor::kLookAheadFrames, kParameters, kPrograms);

// Large but finite input stays finite through the gains.
float saturate(float x) { return x > FLT_MAX ? FLT_MAX : (x < -FLT_MAX ? -FLT_MAX : x); }

}  // namespace

DynamicsBody::DynamicsBody() : RateBoundBody(kInfo) {}

// Audio thread, at a block start: every setter derives its pair here, so
// the frames of a block all see complete settings.
void DynamicsBody::applyParameter(int32_t index, float value) {
    Compressor& compressor = engines().compressor;
    switch (index) {
        case kInputGain: inputGain = gainOf(value); break;
        case kThreshold: compressor.setThreshold(value); break;
        case kRatio: compressor.setRatio(value); break;
        case kAttack: compressor.setAttack(value); break;
        case kRelease: compressor.setRelease(value); break;
        case kKnee: compressor.setKnee(value); break;
        case kArc: compressor.setArc(value); break;
        case kOutputGain: outputGain = gainOf(value); break;
        default: break;
    }
}

void DynamicsBody::resetEngines() { engines().compressor.reset(); }

void DynamicsBody::renderRun(const float* inL, const float* inR, float* outL, float* outR, int32_t frames) {
    // Input gain into the outputs, the compressor over them in place, then
    // the output gain (each output is its own channel's input at most).
    for (int32_t i = 0; i < frames; ++i) {
        outL[i] = saturate(inL[i] * inputGain);
        outR[i] = saturate(inR[i] * inputGain);
    }
    engines().compressor.processRun(outL, outR, outL, outR, frames);
    for (int32_t i = 0; i < frames; ++i) {
        outL[i] = saturate(outL[i] * outputGain);
        outR[i] = saturate(outR[i] * outputGain);
    }
}
