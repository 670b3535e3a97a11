// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// Stereo-linked feed-forward compressor with a seven-frame look-ahead.
//
// One peak detector follows the louder channel in "detector units" (linear
// amplitude x 65536, plus 1e-6, so full scale sits at log2 = 16 and silence
// keeps a logarithm). The envelope rises geometrically with the attack time
// and falls linearly with the release time or the automatic (ARC) release,
// whose time follows from the previous frame's gain (taken before it is
// rounded to float); a fixed one-pole smoother follows; above the threshold
// a base-2 gain law with a soft-knee blend yields one gain for both
// channels, applied to the frame that entered seven frames earlier.
//
// Setters take the host's 0..1 value (limited to 0..1, NaN as 0) and derive
// their pairs (threshold level and logarithm, ratio and inverse, time and
// coefficient) in one call. The engine is single-threaded: its owner calls
// setters and process from the same thread, so no frame sees half a pair.
//
// The gain law and its local fits are a FittedGainLaw; the envelope's rise
// is one of the forms of envelope_attack.h, picked by the attack time, the
// CPU and how often the envelope rose in the last piece, all with the same
// result. The output does not depend on how the frames are split into calls.
#pragma once

#include <cfloat>
#include <cmath>
#include <cstdint>

#include "detector_input.h"
#include "fitted_gain_law.h"

class Compressor {
public:
    Compressor();

    // Clears the history, derives the smoother for the rate and puts threshold
    // (0 dB), ratio (1:1), attack (0 ms) and release (5 ms) back to their
    // defaults; knee and auto release are kept.
    void setSampleRate(float rate);
    // Clears envelopes, stored gain and the look-ahead; settings stay.
    void reset();

    // The mappings from the host's 0..1 value (limited to 0..1, NaN as 0),
    // used by the setters and by the plug-in's displays alike.
    static float thresholdDecibelsFor(float v);    // -60 v dB
    static float ratioFor(float v);                // 0.5..1 up to v = 0.5, then 1..10 up to 0.95, and more
    static float attackMillisecondsFor(float v);   // 200 v ms
    static float releaseMillisecondsFor(float v);  // 1995 v + 5 ms

    void setThreshold(float v);  // -60 v dB
    void setRatio(float v);      // 0.5..1 below v = 0.5, 1..10 up to 0.95, infinite above
    void setAttack(float v);     // 200 v ms
    void setRelease(float v);    // 1995 v + 5 ms
    void setKnee(float v);       // blend of the hard and the soft law
    void setArc(float v);        // automatic release for every value other than 0

    // One frame.
    void process(float left, float right, float& outLeft, float& outRight);
    // A run of frames, the same as that many process calls. The outputs may
    // be the inputs.
    void processRun(const float* left, const float* right, float* outLeft, float* outRight, int32_t frames) {
        if (frames > kFewFrames)
            processLongRun(left, right, outLeft, outRight, frames);
        else
            processFewRun(left, right, outLeft, outRight, frames);
    }

    // Runs of at most this many frames go frame by frame, without a piece's
    // local buffers.
    static constexpr int32_t kFewFrames = 4;
    // x times a gain, limited to the finite floats (large but finite input
    // stays finite through a gain).
    static float gained(float gain, float x) {
        // One test for both limits (a NaN passes it).
        const float y = x * gain;
        return std::fabs(y) > FLT_MAX ? std::copysign(FLT_MAX, y) : y;
    }
    // 1 to kFewFrames frames between an input and an output gain, applied as
    // gained() does: the same as the gained inputs through processRun,
    // gained in turn, without the copies. The outputs may be the inputs.
    // Inline, as it runs in every short call: straight into the form the
    // settings picked.
    void processFewGained(const float* left, const float* right, float* outLeft, float* outRight, int32_t frames,
                          float inputGain, float outputGain) {
        fewGained(*this, left, right, outLeft, outRight, frames, inputGain, outputGain);
    }

    static constexpr double kLevelOffset = detector_input::kLevelOffset;  // keeps every level positive
    static constexpr double kFullScale = detector_input::kFullScale;      // detector units of amplitude 1
    static constexpr int kLookAheadFrames = 7;

private:
    friend struct CompressorInspection;  // the tests read settings and state through it

    static constexpr int32_t kPiece = 64;  // frames per pass over local buffers

    // What a frame hands to the next, held in registers through a run.
    struct FrameState {
        double envelope;
        double level;
        double releaseFrames;  // kept up where the automatic release runs
        float gain;
    };
    // What every frame of a run reads.
    struct RunSettings {
        double smoothing;
        double complement;   // 1 - smoothing
        double limit;        // the threshold
        double rate;         // the set release's coefficient
        double unityFrames;  // the automatic release time after a gain of 1
    };
    FrameState stateNow() const { return {envelope, smoothed, automaticReleaseFrames, gain}; }
    RunSettings runSettings() const;
    template <bool kAutoRelease>
    void keepState(const FrameState& state);
    // One frame: the detector input at i of the attack's frames, the
    // delayed frame in, that frame with the compressor's gain out; true
    // where the envelope rose.
    template <bool kAutoRelease, class Attack>
    bool processFrame(Attack& attack, int32_t i, float delayedLeft, float delayedRight, float& outLeft, float& outRight,
                      FrameState& state, const RunSettings& settings);
    // processRun of 1 to kFewFrames frames: frame by frame through the
    // history's ring.
    template <bool kAutoRelease, class Attack, bool kGained>
    void processFew(const float* left, const float* right, float* outLeft, float* outRight, int32_t frames,
                    float inputGain, float outputGain);
    // processFew as a plain function, and the form of it that the settings
    // (automatic release or not, instant attack or not) call for.
    using FewForm = void (*)(Compressor&, const float* left, const float* right, float* outLeft, float* outRight,
                             int32_t frames, float inputGain, float outputGain);
    template <bool kAutoRelease, class Attack, bool kGained>
    static void processFewIn(Compressor& c, const float* left, const float* right, float* outLeft, float* outRight,
                             int32_t frames, float inputGain, float outputGain);
    template <bool kGained>
    FewForm fewFormNow() const;
    void processFewRun(const float* left, const float* right, float* outLeft, float* outRight, int32_t frames);
    // Puts the history's oldest frame first, as the pieces take it.
    void unwindHistory();
    // processRun beyond kFewFrames (kept out of line, so that a short run
    // does not pay for the pieces' stack and registers).
    [[gnu::noinline]] void processLongRun(const float* left, const float* right, float* outLeft, float* outRight,
                                          int32_t frames);
    template <bool kAutoRelease>
    void processRunReleasing(const float* left, const float* right, float* outLeft, float* outRight, int32_t frames);
    template <bool kAutoRelease>
    void processLogDomainPieces(const float* left, const float* right, float* outLeft, float* outRight, int32_t frames);
    template <bool kAutoRelease, class Attack>
    void processPieces(const float* left, const float* right, float* outLeft, float* outRight, int32_t frames);
    template <bool kAutoRelease, class Attack>
    float processPiece(const float* left, const float* right, float* outLeft, float* outRight, int32_t frames);
    double releaseFramesAfter(double previousGain) const;  // a float value
    void deriveLaw();

    // processFewGained's form, picked again wherever the attack or the
    // automatic release is set.
    FewForm fewGained = nullptr;
    float gain = 1.0f;
    double smoothing = 0.0;
    double envelope = kLevelOffset;
    double smoothed = kLevelOffset;
    double automaticReleaseFrames = 0.0;  // the automatic release time, in frames, for the next frame
    double unityReleaseFrames = 0.0;      // the automatic release time after a gain of 1
    // The look-ahead's last frames, the oldest at historyStart, then on
    // around a ring of a power of two places (one more than the frames, so
    // that a step wraps with a mask), the spare place just before the
    // oldest. At historyStart 0 they lie in order, the spare place last.
    static constexpr uint32_t kHistoryPlaces = 8;
    static_assert(kHistoryPlaces == kLookAheadFrames + 1, "one spare place");
    float historyLeft[kHistoryPlaces] = {};
    float historyRight[kHistoryPlaces] = {};
    uint32_t historyStart = 0;
    FittedGainLaw gainLaw;
    float thresholdDb = 0.0f;
    double threshold = kFullScale + kLevelOffset;
    double thresholdLog = 16.0;
    float ratioValue = 1.0f;
    float inverseRatioValue = 1.0f;
    float kneeValue = 0.0f;
    bool arc = false;
    float releaseMs = 5.0f;
    float releaseCoeff = 0.0f;
    double releaseRate = 0.0;  // releaseCoeff as the frames take it
    float attackMs = 0.0f;
    float attackCoeff = 1.0f;
    float samplesPerMs = 44.1f;
    // The share of the last piece's frames in which the envelope rose: a
    // hint for the choice of the attack's form (all give the same samples).
    float risingShare = 1.0f;
    static constexpr float kMostlyRising = 0.6f;
};
