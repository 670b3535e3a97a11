// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// One band's chorus: a stereo delay line read by one to four linearly
// interpolated taps whose delays one LFO sweeps, with the tap sum fed back.
// Outputs the effect signal only.
#pragma once

#include <cstdint>
#include <memory>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "float_bits.h"

class ChorusVoice {
public:
    static constexpr int32_t kMaxTaps = 4;
    // The line is this many frames longer than the longest base delay.
    static constexpr int32_t kHeadroomFrames = 512;

    // Setting mappings of the host's 0..1 value (limited to 0..1 first, NaN as
    // 0), shared with the plug-in's displays.
    static int32_t voiceCountFor(float v);
    static float delayFractionFor(float v);
    static float lfoFrequencyFor(float v);
    static float depthFor(float v);
    // 513 + trunc(rate x 0.05) frames.
    static int32_t bufferFramesFor(float sampleRate);

    ChorusVoice() = default;
    ChorusVoice(const ChorusVoice&) = delete;
    ChorusVoice& operator=(const ChorusVoice&) = delete;

    // Re-creates the cleared line for the rate (allocates: never on the audio
    // thread) and sets a 0.3035 delay fraction and a 10 Hz LFO. When the
    // memory cannot be had the previous line and rate stay (false).
    bool setSampleRate(float sampleRate);
    void setVoiceCount(float v);
    void setDelayTime(float v);
    void setFeedback(float v);
    void setLfoShape(float v);
    void setRange(float v);
    void setLfoFrequency(float v);
    // Clears the line and restarts the LFO; the settings stay.
    void reset();

    void processStereo(float inL, float inR, float& outL, float& outR);
    // Frames in a row: the same samples as processStereo frame by frame.
    // Outputs may be the inputs.
    void processRun(const float* inL, const float* inR, float* outL, float* outR, int32_t count) {
        if (count > 0 && count <= aheadEnd - aheadNext)
            lineRun(*this, inL, inR, outL, outR, count);
        else
            processLongRun(inL, inR, outL, outR, count);
    }

    // processRun built in where it is called, the line's run for the tap
    // count picked by a switch: for runs of a few frames, where the calls
    // would cost more than the frames.
    __attribute__((always_inline)) void processFew(const float* inL, const float* inR, float* outL, float* outR,
                                                   int32_t count) {
        if (count > 0 && count <= aheadEnd - aheadNext) {
            switch (taps) {
                case 1: runFew<1>(inL, inR, outL, outR, count); break;
                case 2: runFew<2>(inL, inR, outL, outR, count); break;
                case 3: runFew<3>(inL, inR, outL, outR, count); break;
                default: runFew<4>(inL, inR, outL, outR, count); break;
            }
        } else {
            processLongRun(inL, inR, outL, outR, count);
        }
    }

    int32_t bufferFrames() const { return frames; }
    int32_t voiceCount() const { return taps; }
    float delayFraction() const { return fraction; }
    float delaySamples() const { return baseDelay; }
    float feedbackGain() const { return gain; }
    float depth() const { return sweepDepth; }
    float lfoFrequency() const { return frequency; }
    bool sineShape() const { return shape > 0.5f; }
    // The LFO's phase for the next frame.
    float phase() const { return aheadNext < aheadEnd ? ahead.phase[aheadNext] : lfoPhase; }
    // The tap's delay in frames used by the last processed frame.
    float tapDelay(int32_t i) const { return aheadNext > 0 ? ahead.delay[i * kRun + aheadNext - 1] : tapDelays[i]; }

    // Frames whose tap readings are worked out at a time, ahead of the line.
    static constexpr int32_t kRun = 64;
    // Readings of at most this many frames are worked out frame by frame.
    static constexpr int32_t kFewFrames = 4;

private:
    // The LFO's phase, each tap's delay and where and with what weights
    // each tap reads the line in each of kRun frames: taps x kRun entries
    // per tap array, tap-major.
    struct Readings {
        int32_t newer[kMaxTaps * kRun];  // float index of the later frame (2K)
        int32_t older[kMaxTaps * kRun];  // and of the one before it (2P)
        // 1 - f, f, f, 1 - f: the weights of the left and right products
        // in the order each channel adds them.
        float weights[4 * kMaxTaps * kRun];
        float delay[kMaxTaps * kRun];
        float phase[kRun];
    };

    // The readings of `frames` frames from the LFO, which moves on past them.
    void sweepTaps(Readings& r, int32_t frames);
    // Works out the readings of the frames ahead: kRun of them, or after a
    // change of the settings the `wanted` ones alone (at most kRun), so that
    // settings changed before every short run cost no more than its frames.
    void readAhead(int32_t wanted);
    // Forgets the readings ahead (the settings they came from change): the
    // LFO steps back to the next frame's phase.
    void dropReadings();
    // The next `frames` frames, all of them read ahead, through the line
    // with Taps taps.
    template <int32_t Taps>
    static void runLine(ChorusVoice& v, const float* inL, const float* inR, float* outL, float* outR, int32_t frames);
    using LineRun = void (*)(ChorusVoice&, const float*, const float*, float*, float*, int32_t);
    // runLine for a tap count (picked with the count, not in every run).
    static LineRun lineRunFor(int32_t taps);
    // runLine built in where processFew is called, the frames indexed
    // from the voice's members (fewer registers to save there than
    // runLine's pointers would take).
    template <int32_t Taps>
    void runFew(const float* inL, const float* inR, float* outL, float* outR, int32_t frames);
    template <int32_t Taps>
    static void lineFrames(float* line, float feedback, int32_t lineEnd, const float* inL, const float* inR,
                           float* outL, float* outR, const int32_t* newer, const int32_t* older, const float* weights,
                           int32_t frames, int32_t& w);
    // One frame through the line of lineEnd floats, written at w.
    template <int32_t Taps>
    static void lineFrame(float* line, float feedback, const float* inL, const float* inR, float* outL, float* outR,
                          const int32_t* newer, const int32_t* older, const float* weights, int32_t lineEnd,
                          int32_t& w);
    // processRun beyond the readings ahead, working out more as it goes
    // (kept out of line, so that a short run does not pay for its stack
    // and registers).
    [[gnu::noinline]] void processLongRun(const float* inL, const float* inR, float* outL, float* outR, int32_t frames);
    // The LFO's phase a frame later.
    float phaseAfter(float phase) const {
        phase += phaseIncrement;
        return phase >= 1.0f ? phase - 1.0f : phase;
    }
    void updateGain() { gain = feedbackValue * 0.9f / static_cast<float>(taps); }
    static float cyclesPerFrame(float frequency, float sampleRate);

    float rate = 0.0f;
    int32_t frames = 0;
    int32_t taps = 1;
    LineRun lineRun = lineRunFor(1);
    float fraction = 0.0f;
    float baseDelay = 0.0f;
    float feedbackValue = 0.0f;
    float gain = 0.0f;
    float frequency = 0.0f;
    float shape = 0.0f;
    float rangeValue = 0.0f;
    float sweepDepth = 0.1f;
    // The tap delays of the last frame, while no frame read ahead has run.
    float tapDelays[kMaxTaps] = {};
    std::unique_ptr<float[]> buffer;  // 2F floats, frames interleaved left, right
    int32_t writeIndex = 0;
    float lfoPhase = 0.0f;  // after the last frame read ahead
    float phaseIncrement = 0.0f;
    Readings ahead = {};
    // Frames of `ahead` already run, and frames in it.
    int32_t aheadNext = 0;
    int32_t aheadEnd = 0;
    // Whether the next readAhead works out a whole kRun.
    bool readFar = false;
};

// The part that must go frame by frame: a tap may read the frame written
// just before, feedback included. Per tap the left sum adds (1 - f) L[P]
// then f L[K], the right f R[K] then (1 - f) R[P], each sum flushed. The
// frame's readings of tap i are at newer[i * kRun], older[i * kRun] and
// weights[4 i * kRun].
template <int32_t Taps>
__attribute__((always_inline)) inline void ChorusVoice::lineFrame(float* line, float feedback, const float* inL,
                                                                  const float* inR, float* outL, float* outR,
                                                                  const int32_t* newer, const int32_t* older,
                                                                  const float* weights, int32_t lineEnd, int32_t& w) {
#if defined(__SSE2__)
    // Left and right side by side in one register: lanes (L, R), with the
    // frames' pairs read from the interleaved line as one 64-bit load.
    // Written first: a tap at delay 0 reads it (with weight 0).
    const __m128 input = _mm_unpacklo_ps(_mm_load_ss(inL), _mm_load_ss(inR));
    _mm_storel_pi(reinterpret_cast<__m64*>(line + w), input);
    __m128 sum = _mm_setzero_ps();
    for (int32_t i = Taps - 1; i >= 0; --i) {
        const int32_t e = i * kRun;
        const __m128 olderPair = _mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(line + older[e])));
        const __m128 newerPair = _mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(line + newer[e])));
        const __m128 weightSet = _mm_loadu_ps(weights + 4 * e);
        const __m128 first = _mm_move_ss(newerPair, olderPair);   // L[P], R[K]
        const __m128 second = _mm_move_ss(olderPair, newerPair);  // L[K], R[P]
        sum = _mm_add_ps(_mm_add_ps(sum, _mm_mul_ps(weightSet, first)),
                         _mm_mul_ps(_mm_movehl_ps(weightSet, weightSet), second));
        sum = flushSubnormals(sum);
    }
    _mm_storel_epi64(reinterpret_cast<__m128i*>(line + w),
                     _mm_castps_si128(_mm_add_ps(input, _mm_mul_ps(_mm_set1_ps(feedback), sum))));
    _mm_store_ss(outL, sum);
    _mm_store_ss(outR, _mm_shuffle_ps(sum, sum, 1));
#else
    line[w] = *inL;
    line[w + 1] = *inR;
    float sumL = 0.0f;
    float sumR = 0.0f;
    for (int32_t i = Taps - 1; i >= 0; --i) {
        const int32_t e = i * kRun;
        const float* lineP = line + older[e];
        const float* lineK = line + newer[e];
        const float* weightSet = weights + 4 * e;
        sumL = flushSubnormal(sumL + weightSet[0] * lineP[0] + weightSet[2] * lineK[0]);
        sumR = flushSubnormal(sumR + weightSet[1] * lineK[1] + weightSet[3] * lineP[1]);
    }
    line[w] += feedback * sumL;
    line[w + 1] += feedback * sumR;
    *outL = sumL;
    *outR = sumR;
#endif
    w += 2;
    if (w == lineEnd) w = 0;
}

template <int32_t Taps>
__attribute__((always_inline)) inline void ChorusVoice::runFew(const float* inL, const float* inR, float* outL,
                                                               float* outR, int32_t count) {
    float* const line = buffer.get();
    const int32_t lineEnd = 2 * frames;
    int32_t w = writeIndex;
    for (int32_t i = 0, t = aheadNext; i < count; ++i, ++t)
        lineFrame<Taps>(line, gain, inL + i, inR + i, outL + i, outR + i, ahead.newer + t, ahead.older + t,
                        ahead.weights + 4 * t, lineEnd, w);
    writeIndex = w;
    aheadNext += count;
}
