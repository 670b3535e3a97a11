// Kelbrin: stereo compressor with input gain, threshold, ratio (upward
// expansion below 1:1, infinite above 10:1), attack, release, soft knee,
// automatic release (ARC) and output gain.
#pragma once

#include "compressor.h"
#include "rate_bound_effect.h"

// The engine, built for one sample rate.
struct DynamicsEngines {
    explicit DynamicsEngines(float sampleRate) { compressor.setSampleRate(sampleRate); }
    Compressor compressor;
};

class DynamicsPlugin : public RateBoundEffect<DynamicsEngines> {
public:
    explicit DynamicsPlugin(audioMasterCallback host);

    // Display texts, from the stored value limited as the audio path limits it.
    static void displayDecibels(const EffectPlugin&, float value, char* text);
    static void displayThreshold(const EffectPlugin&, float value, char* text);
    static void displayRatio(const EffectPlugin&, float value, char* text);
    static void displayAttack(const EffectPlugin&, float value, char* text);
    static void displayRelease(const EffectPlugin&, float value, char* text);
    static void displayKnee(const EffectPlugin&, float value, char* text);
    static void displayArc(const EffectPlugin&, float value, char* text);

protected:
    void applyParameter(int32_t index, float value) override;
    void resetEngines() override;
    void renderRun(const float* inL, const float* inR, float* outL, float* outR, int32_t frames) override;

private:
    float inputGain = 1.0f;
    float outputGain = 1.0f;
};
