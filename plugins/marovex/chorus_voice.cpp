#include "chorus_voice.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "flush.h"
#include "small_trunc.h"
#include "unit_interval.h"
#include "text.h"

int32_t ChorusVoice::voiceCountFor(float v) {
    return std::clamp(1 + truncToInt32(3.0 * static_cast<double>(limitToUnit(v))), 1, kMaxTaps);
}

float ChorusVoice::delayFractionFor(float v) {
    return std::min(limitToUnit(v) * 0.995f + 0.005f, 1.0f);
}

float ChorusVoice::lfoFrequencyFor(float v) { return limitToUnit(v) * 9.9f + 0.1f; }

float ChorusVoice::depthFor(float v) { return limitToUnit(v) * 0.9f + 0.1f; }

int32_t ChorusVoice::bufferFramesFor(float sampleRate) {
    return 513 + truncToInt32(static_cast<double>(sampleRate) * 0.05);
}

bool ChorusVoice::setSampleRate(float sampleRate) {
    // Rates beyond 10 MHz (or not positive, or NaN) keep the previous line.
    const bool usable = sampleRate > 0.0f && sampleRate <= 1.0e7f;
    const int32_t newFrames = usable ? bufferFramesFor(sampleRate) : 0;
    std::unique_ptr<float[]> line(usable ? new (std::nothrow) float[2 * static_cast<size_t>(newFrames)] : nullptr);
    const bool sized = line != nullptr;
    if (sized) {
        buffer = std::move(line);
        frames = newFrames;
        rate = sampleRate;
    }
    fraction = 0.3035f;
    baseDelay = static_cast<float>(std::max(0, frames - kHeadroomFrames)) * 0.3035f;
    frequency = 10.0f;
    phaseIncrement = rate > 0.0f ? 10.0f / rate : 0.0f;
    reset();
    return sized;
}

void ChorusVoice::setVoiceCount(float v) {
    taps = voiceCountFor(v);
    std::fill(tapDelays, tapDelays + kMaxTaps, 0.0f);
    updateGain();
}

void ChorusVoice::setDelayTime(float v) {
    fraction = delayFractionFor(v);
    const float longest = static_cast<float>(std::max(0, frames - kHeadroomFrames));
    baseDelay = std::min(longest * fraction, longest);
}

void ChorusVoice::setFeedback(float v) {
    feedbackValue = limitToUnit(v);
    updateGain();
}

void ChorusVoice::setLfoShape(float v) { shape = v; }

void ChorusVoice::setRange(float v) {
    rangeValue = limitToUnit(v);
    sweepDepth = depthFor(rangeValue);
}

void ChorusVoice::setLfoFrequency(float v) {
    frequency = lfoFrequencyFor(v);
    phaseIncrement = rate > 0.0f ? frequency / rate : 0.0f;
}

void ChorusVoice::reset() {
    std::fill(tapDelays, tapDelays + kMaxTaps, 0.0f);
    if (frames > 0) std::fill(buffer.get(), buffer.get() + 2 * frames, 0.0f);
    writeIndex = 0;
    lfoPhase = 0.0f;
}

// Tap i runs i / (2n) of a cycle ahead of tap 0; the sweep spans
// D (1 - depth) .. D.
void ChorusVoice::placeTaps() {
    const float floor = 1.0f - sweepDepth;
    const float halfDepth = sweepDepth * 0.5f;
    if (sineShape()) {
        const float a = lfoPhase * 6.2831855f;
        const float s = (1.0f / static_cast<float>(taps)) * 3.1415927f;
        for (int32_t i = taps - 1; i >= 0; --i) {
            const float wave = std::sin(static_cast<float>(i) * s + a);
            tapDelays[i] = std::min(((wave + 1.0f) * halfDepth + floor) * baseDelay, baseDelay);
        }
    } else {
        const float a = 2.0f * lfoPhase;
        const float s = 1.0f / static_cast<float>(taps);
        for (int32_t i = taps - 1; i >= 0; --i) {
            const float u = static_cast<float>(i) * s + a;
            const float f = u - truncSmall(u);  // u in 0..3
            const float t = f < 0.5f ? 2.0f * f : 1.0f - (f - 0.5f) * 2.0f;
            const float wave = u > 1.0f && u < 2.0f ? -t : t;
            tapDelays[i] = std::min(((wave + 1.0f) * halfDepth + floor) * baseDelay, baseDelay);
        }
    }
}

void ChorusVoice::processStereo(float inL, float inR, float& outL, float& outR) {
    if (frames == 0) {
        outL = outR = 0.0f;
        return;
    }
    placeTaps();
    lfoPhase += phaseIncrement;
    if (lfoPhase >= 1.0f) lfoPhase -= 1.0f;

    float* line = buffer.get();
    line[writeIndex] = inL;
    line[writeIndex + 1] = inR;
    // G - tap >= w + 512 > 0, so the read frames K and P lie in 0..F-1.
    const float g = static_cast<float>(frames + writeIndex / 2);
    float sumL = 0.0f;
    float sumR = 0.0f;
    for (int32_t i = taps - 1; i >= 0; --i) {
        const float x = g - tapDelays[i];
        const int32_t whole = static_cast<int32_t>(x);
        const float f = x - static_cast<float>(whole);
        int32_t k = whole - frames;
        if (k < 0) k += frames;
        const int32_t p = k == 0 ? frames - 1 : k - 1;
        sumL = flushSubnormal(sumL + (1.0f - f) * line[2 * p] + f * line[2 * k]);
        sumR = flushSubnormal(sumR + f * line[2 * k + 1] + (1.0f - f) * line[2 * p + 1]);
    }
    line[writeIndex] += gain * sumL;
    line[writeIndex + 1] += gain * sumR;
    writeIndex += 2;
    if (writeIndex == 2 * frames) writeIndex = 0;
    outL = sumL;
    outR = sumR;
}
