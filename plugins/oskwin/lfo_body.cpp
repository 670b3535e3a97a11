// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
#include "lfo_body.h"

#include <type_traits>

#include "cpu_dispatch.h"
#include "denormal_guard.h"
#include "displays.h"
#include "float_bits.h"
#include "text.h"
#include "unit_interval.h"

namespace {

enum Param {
    kLfo1Type,
    kLfo1Phase,
    kLfo2Type,
    kLfo2Phase,
    kLfoMix,
    kInitialPhase,
    kFrequency,
    kRange,
    kEffectType,
    kWet,
    kOutput,
    kParamCount
};
using LfoProgram = FactoryProgramOf<kParamCount>;

// A waveform number beyond 0..5 has no text.
void displayWaveform(double number, char* text) {
    static const char* const kNames[] = {"Sine", "Triangle", "Sawtooth", "Ramp", "Square", "Square"};
    if (number >= 0.0 && number <= 5.0) copyText(text, kNames[static_cast<int>(number)], kDisplayTextSize);
}

// trunc(2 v): 0 tremolo, 1 (and 2, at 1.0) panning; beyond that no text.
int modeNumber(float effectType) { return truncToInt32(2.0f * effectType); }

void displayMode(double number, char* text) {
    if (number == 0.0) copyText(text, "Tremolo", kDisplayTextSize);
    if (number == 1.0 || number == 2.0) copyText(text, "Panning", kDisplayTextSize);
}

const ParameterInfo kParameters[] = {
    // name, label (none: left to the host), host value -> unit, display of the unit, port
    {"LFO1Type", nullptr, mapping<WaveLfo::waveformNumberFor>, displayWaveform, menu("lfo1_type")},
    {"LFO1Phase", "%", storedValue, displayPercent, share("lfo1_phase")},  // LFO 1 start, on top of InitialPhase
    {"LFO2Type", nullptr, mapping<WaveLfo::waveformNumberFor>, displayWaveform, menu("lfo2_type")},
    {"LFO2Phase", "%", storedValue, displayPercent, share("lfo2_phase")},        // LFO 2 start, on top of InitialPhase
    {"1-2 Mix", "%", storedValue, displayPercent, share("lfo_mix")},             // blend: 0 only LFO 1, 1 only LFO 2
    {"InitialPhase", "%", storedValue, displayPercent, share("initial_phase")},  // start phase shared by both LFOs
    {"Frequency", "Hz", mapping<WaveLfo::frequencyHzFor>, displayDecimals<2>, inUnit("frequency", PortUnit::Hertz)},
    {"Range", "%", storedValue, displayPercent, share("range")},  // depth of the modulation
    {"->FXType", nullptr, mapping<modeNumber>, displayMode, menu("fx_type")},
    {"  Mix->", "%", storedValue, displayPercent, share("wet")},              // wet share
    {"->Output->", "%", storedValue, displayDoublePercent, share("output")},  // gain 0..2 of the dry share
};

const ProgramValues<kParamCount> kInit = {0.0f, 0.0f, 0.0f, 0.0f, 0.5f, 0.0f, 0.25f, 1.0f, 0.0f, 1.0f, 0.5f};

const LfoProgram kPrograms[] = {
    {"Init", kInit}, {"Init", kInit}, {"Init", kInit}, {"Init", kInit}, {"Init", kInit},
};

const EffectInfo kInfo =
    describeEffect("Oskwin", {"oskwin", 0x5333406a, EffectCategory::Modulation}, 0, kParameters, kPrograms);

// The processing mode: panning from 0.5 up (a non-finite value counts as 0).
bool isPanning(float effectType) { return usableValue(effectType) >= 0.5f; }

}  // namespace

LfoBody::LfoBody() : RateBoundBody(kInfo) {}

void LfoBody::restartLfo1() {
    engines().lfo1.setStartPhase(usableValue(blockValue(kInitialPhase)) + usableValue(blockValue(kLfo1Phase)));
}

void LfoBody::restartLfo2() {
    engines().lfo2.setStartPhase(usableValue(blockValue(kInitialPhase)) + usableValue(blockValue(kLfo2Phase)));
}

void LfoBody::applyParameter(int32_t index, float value) {
    WaveLfo& lfo1 = engines().lfo1;
    WaveLfo& lfo2 = engines().lfo2;
    switch (index) {
        case kLfo1Type: lfo1.setWaveform(value); break;
        case kLfo1Phase: restartLfo1(); break;
        case kLfo2Type: lfo2.setWaveform(value); break;
        case kLfo2Phase: restartLfo2(); break;
        case kInitialPhase:
            restartLfo1();
            restartLfo2();
            break;
        case kFrequency:
            lfo1.setFrequency(value);
            lfo2.setFrequency(value);
            break;
        case kRange:
            lfo1.setRange(value);
            lfo2.setRange(value);
            break;
        case kOutput: outputGain = 2.0f * usableValue(value); break;
        default: break;
    }
    // The blend, mode, wet share, output gain and gain laws as the runs use
    // them, and the few frames' way.
    mix.panning = isPanning(blockValue(kEffectType));
    mix.blend = usableValue(blockValue(kLfoMix));
    mix.wet = usableValue(blockValue(kWet));
    mix.dry = (1.0f - mix.wet) * outputGain;
    // A subnormal blend or range counts as 0 here, as the run's flushed
    // operands do (1 minus it would round below 1 downwards and towards
    // zero).
    mix.keep = 1.0f - flushSubnormal(mix.blend);
    mix.gains = ModulationGains(flushSubnormal(lfo1.getRange()));  // the two share it
    if (!lfo1.stepsWithinOneCycle() || !lfo2.stepsWithinOneCycle()) {
        fewFramesRun = nullptr;
    } else if (lfo1.runsSine() && lfo2.runsSine()) {
        fewFramesRun = mix.panning ? &fewPanningFramesOfTwoSines : &fewTremoloFramesOfTwoSines;
    } else {
        fewFramesRun = mix.panning ? &fewFramesOfAnyKinds<true> : &fewFramesOfAnyKinds<false>;
    }
}

void LfoBody::resetEngines() {
    engines().lfo1.reset();
    engines().lfo2.reset();
}

template <bool Panning>
inline void LfoBody::Mix::frameIn(float value1, float value2, float left, float right, float& outL, float& outR) const {
    const float x = value1 * keep + value2 * blend;
    float gainL;
    float gainR;
    if constexpr (Panning) {
        const PanGains pan = gains.panning(x);
        gainL = pan.left;
        gainR = pan.right;
    } else {
        gainL = gainR = gains.tremolo(x);
    }
    outL = wet * gainL * left + dry * left;
    outR = wet * gainR * right + dry * right;
}

void LfoBody::renderRun(const float* inL, const float* inR, float* outL, float* outR, int32_t frames) {
    if (frames <= kFewFrames && fewFramesRun != nullptr) {
        fewFramesRun(*this, inL, inR, outL, outR, frames);
    } else {
        renderLongRun(inL, inR, outL, outR, frames);
    }
}

template <bool Panning>
void LfoBody::renderFewFramesOfTwoSines(const float* inL, const float* inR, float* outL, float* outR, int32_t frames) {
    LfoEngines& lfos = engines();
    renderFewFrames<Panning>(
        [&lfos](float& value1, float& value2) { WaveLfo::nextOfTwoSines(lfos.lfo1, lfos.lfo2, value1, value2); }, inL,
        inR, outL, outR, frames);
}

VECTOR_CLONES void LfoBody::fewTremoloFramesOfTwoSines(LfoBody& body, const float* inL, const float* inR, float* outL,
                                                       float* outR, int32_t frames) {
    body.renderFewFramesOfTwoSines<false>(inL, inR, outL, outR, frames);
}

VECTOR_CLONES void LfoBody::fewPanningFramesOfTwoSines(LfoBody& body, const float* inL, const float* inR, float* outL,
                                                       float* outR, int32_t frames) {
    body.renderFewFramesOfTwoSines<true>(inL, inR, outL, outR, frames);
}

template <bool Panning>
void LfoBody::fewFramesOfAnyKinds(LfoBody& body, const float* inL, const float* inR, float* outL, float* outR,
                                  int32_t frames) {
    LfoEngines& lfos = body.engines();
    body.renderFewFrames<Panning>(
        [&lfos](float& value1, float& value2) {
            value1 = lfos.lfo1.next();
            value2 = lfos.lfo2.next();
        },
        inL, inR, outL, outR, frames);
}

template <bool Panning, class NextValues>
void LfoBody::renderFewFrames(NextValues nextValues, const float* inL, const float* inR, float* outL, float* outR,
                              int32_t frames) {
    // Subnormal inputs times the gains would cost a hundred cycles each.
    const DenormalGuard flushSubnormals;
    // Unrolled whole (at most kFewFrames frames, as the bound says): a run
    // of one frame is then straight code that reads each value of the mix
    // where it is used, rather than setting up registers for a loop.
    static_assert(kFewFrames == 4, "the unroll count");
#pragma GCC unroll 4
    for (int32_t i = 0; i < kFewFrames && i < frames; ++i) {
        float value1;
        float value2;
        nextValues(value1, value2);
        mix.frameIn<Panning>(value1, value2, inL[i], inR[i], outL[i], outR[i]);
    }
}

void LfoBody::renderLongRun(const float* inL, const float* inR, float* outL, float* outR, int32_t frames) {
    const DenormalGuard flushSubnormals;
    WaveLfo& lfo1 = engines().lfo1;
    WaveLfo& lfo2 = engines().lfo2;
    const Mix m = mix;
    // Both LFOs over the run first, then the gains, which the compiler
    // vectorises.
    float values1[kRunFrames];
    float values2[kRunFrames];
    lfo2.processRun(values2, frames);
    lfo1.processRun(values1, frames);
    // One loop per mode, so that the mode is asked once a run.
    const auto mixRun = [&](auto panning) {
        for (int32_t i = 0; i < frames; ++i) {
            float left;
            float right;
            m.frameIn<decltype(panning)::value>(values1[i], values2[i], inL[i], inR[i], left, right);
            outL[i] = left;
            outR[i] = right;
        }
    };
    if (m.panning) {
        mixRun(std::true_type{});
    } else {
        mixRun(std::false_type{});
    }
}
