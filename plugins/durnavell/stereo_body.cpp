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

// Each value sets only the factors it enters.
void StereoBody::applyParameter(int32_t index, float) {
    StereoEngines& e = engines();
    StereoMix<PackedPair>& mix = e.mix;
    switch (index) {
        case kCentre: mix.centre = PackedPair(finiteValue(kCentre)); break;
        case kDelay: {
            const auto share = static_cast<float>(blockUnit(kDelay, rate()));
            e.delayedLine = share < 0.0f ? ShortDelayPair::kLeft : ShortDelayPair::kRight;
            e.delays.setDelay(ShortDelayPair::kLeft, share < 0.0f ? -share : 0.0f);
            e.delays.setDelay(ShortDelayPair::kRight, share < 0.0f ? 0.0f : share);
            break;
        }
        case kBlend1:
            mix.blend1 = PackedPair(finiteValue(kBlend1));
            mix.rest1 = PackedPair(1.0f - finiteValue(kBlend1));
            break;
        case kBalance1:
        case kWet: {
            const float b = finiteValue(kBalance1);
            const float w = finiteValue(kWet);
            mix.wet = PackedPair(2.0f * w * (1.0f - b), 2.0f * w * b);
            break;
        }
        case kDry: mix.dry = PackedPair(finiteValue(kDry)); break;
        case kBlend2:
            mix.blend2 = PackedPair(finiteValue(kBlend2));
            mix.rest2 = PackedPair(1.0f - finiteValue(kBlend2));
            break;
        case kBalance2:
        case kPolarity:
        case kLevel: {
            const float d = finiteValue(kBalance2);
            const float g = finiteValue(kLevel);
            const float sign = blockValue(kPolarity) >= 0.5f ? -1.0f : 1.0f;
            mix.level = PackedPair(sign * (2.0f * g * (1.0f - d)), sign * (2.0f * g * d));
            break;
        }
    }
}

float StereoBody::finiteValue(int32_t index) const { return finiteOrZero(blockValue(index)); }

void StereoBody::resetEngines() { engines().delays.reset(); }

void StereoBody::renderRun(const float* inL, const float* inR, float* outL, float* outR, int32_t frames) {
    StereoEngines& e = engines();
    if (frames > kFewFrames)
        renderLongRun(inL, inR, outL, outR, frames);
    else if (e.delayedLine == ShortDelayPair::kLeft)
        renderFewFrames<ShortDelayPair::kLeft>(e, inL, inR, outL, outR, frames);
    else
        renderFewFrames<ShortDelayPair::kRight>(e, inL, inR, outL, outR, frames);
}

// Both channels in one register: the vectorised loops' set-up would cost
// more. The factors are read in place (the packed operations take them
// from memory), the write point is held in a register until the end.
template <ShortDelayPair::Line delayedLine>
void StereoBody::renderFewFrames(StereoEngines& e, const float* inL, const float* inR, float* outL, float* outR,
                                 int32_t frames) {
    const StereoMix<PackedPair>& m = e.mix;
    size_t write = e.delays.writePoint();
    int32_t i = 0;
    do {
        const PackedPair in = PackedPair::load(inL + i, inR + i);
        const PackedPair delayed = e.delays.processFrameDelaying<delayedLine>(m.delayInput(in), write);
        m.frame(in, delayed).store(outL + i, outR + i);
    } while (++i < frames);
    e.delays.setWritePoint(write);
}

void StereoBody::renderLongRun(const float* inL, const float* inR, float* outL, float* outR, int32_t frames) {
    StereoEngines& e = engines();
    const StereoMix<ChannelPair, float> m = e.mix.plain();
    // The delay-line inputs of the run, both lines in one go, then the
    // mixing loop, which the compiler vectorises.
    float delayedL[kRunFrames];
    float delayedR[kRunFrames];
    for (int32_t i = 0; i < frames; ++i)
        m.delayInput(ChannelPair::load(inL + i, inR + i)).store(delayedL + i, delayedR + i);
    e.delays.processRun(delayedL, delayedR, frames);
    for (int32_t i = 0; i < frames; ++i) {
        const ChannelPair out =
            m.frame(ChannelPair::load(inL + i, inR + i), ChannelPair::load(delayedL + i, delayedR + i));
        out.store(outL + i, outR + i);
    }
}
