// Cost of each engine alone: ns per stereo frame at 44100 Hz, run over
// 512-frame blocks of noise, once at the factory setting of its plug-in and
// once at a heavy one. Run: build/bench/engine_bench
// ("frame" in the output is the time per stereo frame).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>

#include "bench_signal.h"
#include "biquad_filter.h"
#include "chorus_voice.h"
#include "compressor.h"
#include "fir_filter.h"
#include "float_sine.h"
#include "short_delay.h"
#include "wave_lfo.h"

namespace {

constexpr float kRate = 44100.0f;

// Runs `frame(inL, inR, outL, outR)` over every frame of a noise block per
// iteration and reports the time per stereo frame.
template <class Frame>
void runBlocks(benchmark::State& state, Frame frame) {
    const BenchNoise& noise = BenchNoise::block();
    float outL[kBenchBlock];
    float outR[kBenchBlock];
    for (auto _ : state) {
        for (int32_t i = 0; i < kBenchBlock; ++i) frame(noise.left[i], noise.right[i], outL[i], outR[i]);
        benchmark::DoNotOptimize(outL);
        benchmark::DoNotOptimize(outR);
        benchmark::ClobberMemory();
    }
    reportPerFrame(state);
}

// Tarvel's factory program: low-pass, Q 0.95, cutoff at the top of the range;
// heavy: Q 8 at 2 kHz.
void biquad(benchmark::State& state, double frequency, double q) {
    BiquadFilter filter;
    filter.setSampleRate(kRate);
    filter.design(FilterResponse::LowPass, frequency, q, 0.0);
    runBlocks(state, [&](float l, float r, float& ol, float& orr) { filter.processStereo(l, r, ol, orr); });
}

// The same filter over whole blocks at once, as the plug-in runs it.
void biquadRun(benchmark::State& state, double frequency, double q) {
    BiquadFilter filter;
    filter.setSampleRate(kRate);
    filter.design(FilterResponse::LowPass, frequency, q, 0.0);
    const BenchNoise& noise = BenchNoise::block();
    BenchNoise work = noise;
    for (auto _ : state) {
        work = noise;
        filter.processRun(work.left, work.right, kBenchBlock);
        benchmark::DoNotOptimize(work);
    }
    reportPerFrame(state);
}

// Kelbrin's factory program (1:1 at 0 dB, only the look-ahead) and a hard
// setting: -30 dB, 9:1, half knee, 0.2 ms attack, automatic release.
void compressor(benchmark::State& state, bool hard) {
    Compressor engine;
    engine.setSampleRate(kRate);
    if (hard) {
        engine.setThreshold(0.5f);
        engine.setRatio(0.9f);
        engine.setKnee(0.5f);
        engine.setAttack(0.001f);
        engine.setArc(1.0f);
    } else {
        engine.setRatio(0.5f);
    }
    // Whole blocks, as the plug-in runs it.
    const BenchNoise& noise = BenchNoise::block();
    float outL[kBenchBlock];
    float outR[kBenchBlock];
    for (auto _ : state) {
        engine.processRun(noise.left, noise.right, outL, outR, kBenchBlock);
        benchmark::DoNotOptimize(outL);
        benchmark::DoNotOptimize(outR);
        benchmark::ClobberMemory();
    }
    reportPerFrame(state);
}

// Runs `run(inL, inR, outL, outR, frames)` over a whole noise block per
// iteration, as Marovex's engines are driven.
template <class Run>
void runWholeBlocks(benchmark::State& state, Run run) {
    const BenchNoise& noise = BenchNoise::block();
    float outL[kBenchBlock];
    float outR[kBenchBlock];
    for (auto _ : state) {
        run(noise.left, noise.right, outL, outR, kBenchBlock);
        benchmark::DoNotOptimize(outL);
        benchmark::DoNotOptimize(outR);
        benchmark::ClobberMemory();
    }
    reportPerFrame(state);
}

// Marovex's band splitter: 51 taps, crossover near 8.8 kHz.
void fir(benchmark::State& state) {
    FirFilter filter;
    filter.setSampleRateAndLength(kRate, 51);
    filter.design(8820.0);
    runWholeBlocks(state, [&](const float* l, const float* r, float* ol, float* orr, int32_t n) {
        filter.processRun(l, r, ol, orr, n);
    });
}

// One chorus voice: Marovex's factory band (two triangle taps) and the
// heaviest (four sine taps, strong feedback).
void chorusVoice(benchmark::State& state, bool heavy) {
    ChorusVoice voice;
    voice.setSampleRate(kRate);
    voice.setVoiceCount(heavy ? 1.0f : 0.5f);
    voice.setDelayTime(0.4f);
    voice.setFeedback(heavy ? 0.9f : 0.1f);
    voice.setLfoShape(heavy ? 1.0f : 0.0f);
    voice.setRange(heavy ? 1.0f : 0.3f);
    voice.setLfoFrequency(heavy ? 1.0f : 0.25f);
    runWholeBlocks(state, [&](const float* l, const float* r, float* ol, float* orr, int32_t n) {
        voice.processRun(l, r, ol, orr, n);
    });
}

// One LFO rendered a block at a time, as Oskwin does, and the block's input
// scaled by it so the values are used.
void waveLfo(benchmark::State& state, float waveform) {
    WaveLfo lfo;
    lfo.setSampleRate(kRate);
    lfo.setFrequency(0.25f);
    lfo.setRange(1.0f);
    lfo.setWaveform(waveform);
    const BenchNoise& noise = BenchNoise::block();
    float gains[kBenchBlock];
    float outL[kBenchBlock];
    float outR[kBenchBlock];
    for (auto _ : state) {
        lfo.processRun(gains, kBenchBlock);
        for (int32_t i = 0; i < kBenchBlock; ++i) {
            outL[i] = noise.left[i] * gains[i];
            outR[i] = noise.right[i] * gains[i];
        }
        benchmark::DoNotOptimize(outL);
        benchmark::DoNotOptimize(outR);
        benchmark::ClobberMemory();
    }
    reportPerFrame(state);
}

// The sine of a block of angles in 0..2 pi (an LFO's phases): sineOf in a
// loop the compiler vectorises, against the library's float sine per value.
// "frame" here is the time per value.
template <class Sine>
void sineRun(benchmark::State& state, Sine sine) {
    const BenchNoise& noise = BenchNoise::block();
    float angles[kBenchBlock];
    float out[kBenchBlock];
    for (int32_t i = 0; i < kBenchBlock; ++i) angles[i] = (noise.left[i] + 0.5f) * 6.2831855f;
    for (auto _ : state) {
        benchmark::DoNotOptimize(angles);
        for (int32_t i = 0; i < kBenchBlock; ++i) out[i] = sine(angles[i]);
        benchmark::DoNotOptimize(out);
        benchmark::ClobberMemory();
    }
    reportPerFrame(state);
}

// The same angles through scaledSines, the run form the engines call (its
// AVX-512 or AVX2 build where the CPU has one).
void scaledSineRun(benchmark::State& state) {
    const BenchNoise& noise = BenchNoise::block();
    float angles[kBenchBlock];
    float out[kBenchBlock];
    for (int32_t i = 0; i < kBenchBlock; ++i) angles[i] = (noise.left[i] + 0.5f) * 6.2831855f;
    for (auto _ : state) {
        std::copy(angles, angles + kBenchBlock, out);
        scaledSines(out, kBenchBlock, 1.0f);
        benchmark::DoNotOptimize(out);
        benchmark::ClobberMemory();
    }
    reportPerFrame(state);
}

// DurnaVell's delay lines: one per channel, 15 ms long, read at 7.5 ms.
void shortDelay(benchmark::State& state) {
    ShortDelay left, right;
    for (ShortDelay* line : {&left, &right}) {
        line->setSampleRate(kRate);
        line->setMaxTime(15.0f);
        line->setDelay(0.5f);
    }
    runBlocks(state, [&](float l, float r, float& ol, float& orr) {
        ol = left.processSample(l);
        orr = right.processSample(r);
    });
}

BENCHMARK_CAPTURE(biquad, factory, 21980.0, 0.95);
BENCHMARK_CAPTURE(biquad, highQ, 2000.0, 8.0);
BENCHMARK_CAPTURE(biquadRun, highQ, 2000.0, 8.0);
BENCHMARK_CAPTURE(compressor, factory, false);
BENCHMARK_CAPTURE(compressor, hardWithArc, true);
BENCHMARK(fir);
BENCHMARK_CAPTURE(chorusVoice, factory, false);
BENCHMARK_CAPTURE(chorusVoice, fourSineTaps, true);
BENCHMARK_CAPTURE(waveLfo, sine, 0.0f);
BENCHMARK_CAPTURE(waveLfo, square, 0.9f);
BENCHMARK_CAPTURE(sineRun, sineOf, [](float x) { return sineOf(x); });
BENCHMARK_CAPTURE(sineRun, librarySinf, [](float x) { return std::sin(x); });
BENCHMARK(scaledSineRun);
BENCHMARK(shortDelay);

}  // namespace

BENCHMARK_MAIN();
