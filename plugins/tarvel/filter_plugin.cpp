#include "filter_plugin.h"

#include <cmath>

#include "displays.h"
#include "text.h"
#include "unit_interval.h"

namespace {

// Display names of the responses, in FilterType order (entry floor(8 v); 1.0 gives the last).
const char* const kResponseNames[] = {"Lo-Pass", "Hi-Pass", "Band-Pass1", "Band-Pass2",
                                      "Notch",   "Peaking", "Lo-Shelf",   "Hi-Shelf"};

const ParameterInfo kParameters[] = {
    {"FilterType", nullptr, FilterPlugin::displayFilterType},  // label left to the host
    {"FilterGain", "dB", FilterPlugin::displayFilterGain},     // 30 v - 15 dB
    {"Resonance", "%", displayPercent},                        // Q = 7.5 v + 0.5
    {"CutoffFreq", "Hz", FilterPlugin::displayCutoff},         // 20 + R v sin^2(v pi/2)
    {"Mix", "%", displayPercent},                              // wet share
    {"Input", "%", displayPercent},                            // linear input gain
    {"Output", "%", displayDoublePercent},                     // linear output gain 2 v
};

using FilterProgram = FactoryProgramOf<FilterPlugin::kParamCount>;

const ProgramValues<FilterPlugin::kParamCount> kInit = {0.0f, 0.5f, 0.06f, 1.0f, 1.0f, 1.0f, 0.5f};

const FilterProgram kPrograms[] = {{"Init", kInit}, {"Init", kInit}, {"Init", kInit}, {"Init", kInit}, {"Init", kInit}};

const EffectInfo kInfo = describeEffect("Tarvel", 0x64776154, 0, kParameters, kPrograms, MidiInput::Events);

// The float nearest 1/127, so controller value 127 gives exactly 1.0.
constexpr float kControllerStep = 0.007874015718698502f;
constexpr int kResonanceController = 71;
constexpr int kCutoffController = 74;

constexpr double kHalfPi = 1.5707963267948966;

int responseIndex(float filterType) {
    if (!(filterType > 0.0f)) return 0;  // below the table, or NaN
    if (filterType >= 1.0f) return 7;    // 1.0 (entry 8) and beyond: the last response
    const int index = static_cast<int>(8.0f * filterType);
    return index < 7 ? index : 7;
}

}  // namespace

FilterPlugin::FilterPlugin(audioMasterCallback host) : RateBoundEffect(host, kInfo) { start(); }

FilterResponse FilterPlugin::responseFor(float filterType) {
    return static_cast<FilterResponse>(responseIndex(filterType));
}

double FilterPlugin::gainDbFor(float filterGain) { return 30.0f * limitToUnit(filterGain) - 15.0f; }

double FilterPlugin::qFor(float resonance) { return 7.5 * limitToUnit(resonance) + 0.5; }

double FilterPlugin::cutoffHzFor(float cutoffFreq, float sampleRate) {
    // R = 1000 k - 20 with k the whole kilohertz in half the rate; the float
    // constant 0.001 lies a hair above 1/1000, so multiples of 2000 Hz give k exactly.
    const int32_t k = truncToInt32(sampleRate * 0.5f * 0.001f);
    const double range = 1000.0 * k - 20.0;
    const double v = cutoffFreq;
    const double s = std::sin(v * kHalfPi);
    return 20.0 + range * v * s * s;
}

void FilterPlugin::displayFilterType(const EffectPlugin&, float value, char* text) {
    copyText(text, kResponseNames[responseIndex(value)], kParamTextSize);
}

// The gain in use: a value outside 0..1 shows the nearest end of the range.
void FilterPlugin::displayFilterGain(const EffectPlugin&, float value, char* text) {
    formatFixed(text, kParamTextSize, 30.0 * static_cast<double>(limitToUnit(value)) - 15.0, 2);
}

void FilterPlugin::displayCutoff(const EffectPlugin& plugin, float value, char* text) {
    formatInt(text, kParamTextSize, truncToInt32(cutoffHzFor(limitToUnit(value), plugin.rate())));
}

void FilterPlugin::applyParameter(int32_t index, float) {
    if (index > kCutoffFreq) return;  // mix and gains are read by the processing loop
    FilterEngines& e = engines();
    e.filter.design(responseFor(blockValue(kFilterType)),
                    cutoffHzFor(limitToUnit(blockValue(kCutoffFreq)), e.sampleRate), qFor(blockValue(kResonance)),
                    gainDbFor(blockValue(kFilterGain)));
}

void FilterPlugin::resetEngines() { engines().filter.reset(); }

int32_t FilterPlugin::processEvents(VstEvents* events) {
    // Applied before the next block; deltaFrames is ignored and the last change wins.
    forEachControlChange(events, [this](int controller, int value) {
        if (controller == kResonanceController)
            setParameter(kResonance, static_cast<float>(value) * kControllerStep);
        else if (controller == kCutoffController)
            setParameter(kCutoffFreq, static_cast<float>(value) * kControllerStep);
    });
    return 1;
}

void FilterPlugin::resume() { hostWantMidi(1); }

void FilterPlugin::renderRun(const float* inL, const float* inR, float* outL, float* outR, int32_t frames) {
    const float input = limitToUnit(blockValue(kInput));
    const float mix = limitToUnit(blockValue(kMix));
    const float dry = 1.0f - mix;
    const float outputGain = 2.0f * limitToUnit(blockValue(kOutput));
    // The scaled input into the outputs (each is its own channel's input at
    // most), the filter over the whole run, then the mix, which the compiler
    // vectorises.
    for (int32_t i = 0; i < frames; ++i) {
        outL[i] = inL[i] * input;
        outR[i] = inR[i] * input;
    }
    float yL[kRunFrames], yR[kRunFrames];
    engines().filter.processRun(outL, outR, yL, yR, frames);
    for (int32_t i = 0; i < frames; ++i) {
        outL[i] = (dry * outL[i] + mix * yL[i]) * outputGain;
        outR[i] = (dry * outR[i] + mix * yR[i]) * outputGain;
    }
}
