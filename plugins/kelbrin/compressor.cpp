#include "compressor.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "flush.h"
#include "unit_interval.h"

namespace {
constexpr double kPi = 3.141592653589793;
constexpr float kLowestRate = 1000.0f;
// The smoother's coefficient b^2 - sqrt(b^2 - 1) is lowest (0.75) at
// b^2 = 5/4, near 6.4 kHz; below that rate it climbs past 1 (near 3.4 kHz)
// and the smoother would diverge, so it is held at its lowest value there.
constexpr double kSmoothingTurn = 1.25;
constexpr double kLowestSmoothing = 0.75;
}  // namespace

Compressor::Compressor() { setSampleRate(44100.0f); }

void Compressor::setSampleRate(float rate) {
    reset();
    if (!(rate >= kLowestRate)) rate = kLowestRate;  // also NaN
    samplesPerMs = rate * 0.001f;
    const double b = 2.0 - std::cos(kPi / static_cast<double>(samplesPerMs));
    const double b2 = b * b;
    smoothing = b2 > kSmoothingTurn ? kLowestSmoothing : b2 - std::sqrt(b2 - 1.0);
    setThreshold(0.0f);
    setRatio(0.5f);
    setAttack(0.0f);
    setRelease(0.0f);
}

void Compressor::reset() {
    envelope = kLevelOffset;
    smoothed = kLevelOffset;
    gain = 1.0f;
    writePos = 0;
    readPos = 2;
    ring.fill(0.0f);
}

void Compressor::setThreshold(float v) {
    thresholdDb = -60.0f * limitToUnit(v);
    threshold = std::pow(10.0, static_cast<double>(thresholdDb) * 0.05) * kFullScale + kLevelOffset;
    thresholdLog = std::log2(threshold);
}

void Compressor::setRatio(float v) {
    v = limitToUnit(v);
    ratioValue = v <= 0.5f ? v + 0.5f : (v - 0.5f) * 20.0f + 1.0f;
    inverseRatioValue = ratioValue <= 10.0f ? 1.0f / ratioValue : 0.0f;
}

void Compressor::setAttack(float v) {
    v = limitToUnit(v);
    attackMs = 200.0f * v;
    // An attack shorter than one frame is instant: a coefficient above 1
    // would carry the envelope past the input level.
    attackCoeff = v == 0.0f ? 1.0f : std::min(1.0f, 1.0f / (attackMs * samplesPerMs));
}

void Compressor::setRelease(float v) {
    releaseMs = 1995.0f * limitToUnit(v) + 5.0f;
    releaseCoeff = 1.0f / (releaseMs * samplesPerMs);
}

void Compressor::setKnee(float v) { kneeValue = limitToUnit(v); }

void Compressor::setArc(float v) { arc = limitToUnit(v) != 0.0f; }

double Compressor::gainExponent(double m) const {
    if (inverseRatioValue == 0.0f) return m;  // infinite ratio: down to the threshold
    const double r = ratioValue;
    if (r < 1.0) return m - m / r;            // upward expansion
    const double k = kneeValue;
    return m - m * k / (1.0 - m * r / thresholdLog) - m * (1.0 - k) / r;
}

void Compressor::process(float left, float right, float& outLeft, float& outRight) {
    ring[writePos] = left;
    ring[writePos + 1] = right;

    double peak = std::max(std::fabs(static_cast<double>(left)), std::fabs(static_cast<double>(right)));
    if (!(peak <= FLT_MAX)) peak = FLT_MAX;  // NaN or inf must not poison the envelope
    const double level = peak * kFullScale + kLevelOffset;

    if (envelope < level) {
        envelope = attackCoeff == 1.0f ? level : envelope * std::pow(level / envelope, attackCoeff);
    } else if (arc) {
        // The depth of the previous gain change, cut or boost, as a factor
        // in 0..1; right after a ratio switch the stored gain may lie on the
        // other side of 1, and its reciprocal keeps the release time positive.
        const double previous = gain <= 1.0f ? gain : 1.0 / gain;
        envelope -= (envelope - level) / (((1.0 - previous) * 1995.0 + 5.0) * samplesPerMs);
    } else {
        envelope -= (envelope - level) * releaseCoeff;
    }

    gain = 1.0f;
    smoothed = envelope + smoothing * (smoothed - envelope);
    if (smoothed > threshold) {
        const double exponent = gainExponent(thresholdLog - std::log2(smoothed));
        gain = static_cast<float>(std::min(std::exp2(exponent), static_cast<double>(FLT_MAX)));
        ring[readPos] = flushSubnormal(ring[readPos] * gain);
        ring[readPos + 1] = flushSubnormal(ring[readPos + 1] * gain);
    }
    outLeft = ring[readPos];
    outRight = ring[readPos + 1];
    writePos = static_cast<uint8_t>((writePos + 2) & kRingMask);
    readPos = static_cast<uint8_t>((readPos + 2) & kRingMask);
}
