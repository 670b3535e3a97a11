// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// The format-free body on its own, through a small recording body: the
// pending changes and the one snapshot of them per block, the engine sets
// built per rate, the reset request, the rendering in runs and the MIDI
// controller lookup.
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cmath>
#include <limits>
#include <thread>
#include <utility>
#include <vector>

#include "displays.h"
#include "recording_body.h"

namespace {

float controllerShare(int value) { return static_cast<float>(value) / 127.0f; }

const ParameterInfo kRow = {"Level", "%", storedValue, displayPercent, share("level")};

const ParameterInfo kThreeRows[] = {
    {"Level", "%", storedValue, displayPercent, share("level"), {20, controllerShare}},
    {"Mix", "%", storedValue, displayPercent, share("mix")},
    // A controller number with no value function moves nothing.
    {"Width", "%", storedValue, displayPercent, share("width"), {21, nullptr}},
};

EffectInfo infoOf(const ParameterInfo* rows, int32_t count) {
    return {"Recorder", {"recorder", 0x52656364, EffectCategory::Filter}, 0, rows, count, FactoryPrograms{}, 0};
}

// The most rows a body takes (its pending changes are one 32-bit mask).
template <size_t... I>
std::array<ParameterInfo, sizeof...(I)> copiesOfRow(std::index_sequence<I...>) {
    return {{(static_cast<void>(I), kRow)...}};
}
const std::array<ParameterInfo, 32> kThirtyTwoRows = copiesOfRow(std::make_index_sequence<32>{});

// A body at 44100 Hz with its first block begun and its log empty.
struct StartedBody {
    RecordingBody body;
    explicit StartedBody(const EffectInfo& info) : body(info) {
        EXPECT_TRUE(body.setRate(44100.0f));
        body.beginBlock();
        body.takeEvents();
    }
};

TEST(EffectBodyBlocks, AChangeMadeAfterTheBlockStartWaitsForTheNext) {
    StartedBody started(infoOf(kThreeRows, 3));
    RecordingBody& body = started.body;
    body.setValue(1, 0.25f);
    body.beginBlock();
    EXPECT_EQ(body.takeEvents(), (std::vector<BodyEvent>{{1, 0.25f, 44100.0f}}));

    body.setValue(1, 0.75f);  // in the middle of the block
    EXPECT_EQ(body.value(1), 0.75f);
    EXPECT_EQ(body.valueThisBlock(1), 0.25f);
    float in[2][300] = {}, out[2][300];
    const float* inputs[2] = {in[0], in[1]};
    float* outputs[2] = {out[0], out[1]};
    body.render(inputs, outputs, 300);
    ASSERT_EQ(body.runs.size(), 2u);
    for (const RecordedRun& run : body.runs) EXPECT_EQ(run.blockValues[1], 0.25f);
    EXPECT_TRUE(body.takeEvents().empty());

    body.beginBlock();
    EXPECT_EQ(body.takeEvents(), (std::vector<BodyEvent>{{1, 0.75f, 44100.0f}}));
    EXPECT_EQ(body.valueThisBlock(1), 0.75f);
}

TEST(EffectBodyBlocks, PendingChangesAreAppliedOnceInIndexOrderWithTheirLastValues) {
    StartedBody started(infoOf(kThreeRows, 3));
    RecordingBody& body = started.body;
    body.setValue(2, 0.1f);
    body.setValue(0, 0.2f);
    body.setValue(2, 0.3f);
    body.beginBlock();
    EXPECT_EQ(body.takeEvents(), (std::vector<BodyEvent>{{0, 0.2f, 44100.0f}, {2, 0.3f, 44100.0f}}));
    // Nothing pending: nothing applied, the snapshot kept.
    body.beginBlock();
    EXPECT_TRUE(body.takeEvents().empty());
    EXPECT_EQ(body.valueThisBlock(0), 0.2f);
    EXPECT_EQ(body.valueThisBlock(1), 0.0f);
    EXPECT_EQ(body.valueThisBlock(2), 0.3f);
}

TEST(EffectBodyBlocks, IndicesOutsideTheTableChangeNothing) {
    StartedBody started(infoOf(kThreeRows, 3));
    RecordingBody& body = started.body;
    for (int32_t index : {-1, 3, 31, 32, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()}) {
        body.setValue(index, 0.5f);
        EXPECT_EQ(body.value(index), 0.0f) << index;
    }
    body.beginBlock();
    EXPECT_TRUE(body.takeEvents().empty());
    for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(body.value(i), 0.0f);
}

// The top bit of the mask is a parameter like any other, and a new engine
// set gets all 32.
TEST(EffectBodyBlocks, TheThirtySecondParameterIsKeptLikeTheFirst) {
    StartedBody started(infoOf(kThirtyTwoRows.data(), 32));
    RecordingBody& body = started.body;
    body.setValue(31, 0.5f);
    body.setValue(0, 0.125f);
    body.beginBlock();
    EXPECT_EQ(body.takeEvents(), (std::vector<BodyEvent>{{0, 0.125f, 44100.0f}, {31, 0.5f, 44100.0f}}));
    ASSERT_TRUE(body.setRate(48000.0f));
    body.beginBlock();
    const std::vector<BodyEvent> events = body.takeEvents();
    ASSERT_EQ(events.size(), 32u);
    for (int32_t i = 0; i < 32; ++i) {
        EXPECT_EQ(events[static_cast<size_t>(i)].index, i);
        EXPECT_EQ(events[static_cast<size_t>(i)].engineRate, 48000.0f);
    }
    EXPECT_EQ(events[31].value, 0.5f);
}

TEST(EffectBodyRates, NoEnginesUntilTheFirstRateWhoseSetIsLiveAtOnce) {
    RecordingBody body(infoOf(kThreeRows, 3));
    EXPECT_FALSE(body.hasEngines());
    EXPECT_EQ(body.rate(), EffectBody::kDefaultRate);
    ASSERT_TRUE(body.setRate(96000.0f));
    EXPECT_TRUE(body.hasEngines());
    EXPECT_EQ(body.liveRate(), 96000.0f);
}

// A new rate is built beside the live set: the block under way keeps its
// set, the next one runs on the new set, which gets every value in index
// order, each once, pending ones included.
TEST(EffectBodyRates, ANewEngineSetTakesOverAtTheNextBlockWithEveryValue) {
    StartedBody started(infoOf(kThreeRows, 3));
    RecordingBody& body = started.body;
    body.setValue(0, 0.5f);
    body.setValue(2, 0.25f);
    body.beginBlock();
    body.takeEvents();
    body.setValue(1, 0.75f);
    ASSERT_TRUE(body.setRate(48000.0f));
    EXPECT_EQ(body.rate(), 48000.0f);
    EXPECT_EQ(body.liveRate(), 44100.0f);
    body.beginBlock();
    EXPECT_EQ(body.liveRate(), 48000.0f);
    EXPECT_EQ(body.takeEvents(),
              (std::vector<BodyEvent>{{0, 0.5f, 48000.0f}, {1, 0.75f, 48000.0f}, {2, 0.25f, 48000.0f}}));
    body.beginBlock();
    EXPECT_TRUE(body.takeEvents().empty());
}

// The body's rate is the rate its engines run at: a host's rate beyond the
// range is limited, and whatever reads rate() (the displays, the ports) sees
// the limited one.
TEST(EffectBodyRates, RatesAreLimitedToTheRangeTheEnginesAreBuiltFor) {
    struct Case {
        float asked;
        float used;
    };
    const Case cases[] = {{2.0e6f, EffectBody::kMaxSampleRate},
                          {1536000.0f, 1536000.0f},
                          {1.0e30f, 1536000.0f},
                          {500.0f, EffectBody::kMinSampleRate},
                          {1000.0f, 1000.0f},
                          {1.0e-30f, 1000.0f},
                          {44100.0f, 44100.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.asked);
        RecordingBody body(infoOf(kThreeRows, 3));
        ASSERT_TRUE(body.setRate(c.asked));
        EXPECT_EQ(body.rate(), c.used);
        EXPECT_EQ(body.liveRate(), c.used);
    }
}

// Not a rate, or no memory for its engines: the body runs on as before.
TEST(EffectBodyRates, ARefusedRateLeavesEverythingAsItWas) {
    StartedBody started(infoOf(kThreeRows, 3));
    RecordingBody& body = started.body;
    const float inf = std::numeric_limits<float>::infinity();
    for (float asked : {0.0f, -0.0f, -48000.0f, std::nanf(""), inf, -inf, RecordingEngines::kRefusedRate}) {
        SCOPED_TRACE(asked);
        EXPECT_FALSE(body.setRate(asked));
        EXPECT_EQ(body.rate(), 44100.0f);
        body.beginBlock();
        EXPECT_TRUE(body.takeEvents().empty()) << "a new engine set was taken up";
        EXPECT_EQ(body.liveRate(), 44100.0f);
    }
}

TEST(EffectBodyReset, AResetRequestClearsTheHistoryOnceAfterTheBlocksChanges) {
    StartedBody started(infoOf(kThreeRows, 3));
    RecordingBody& body = started.body;
    body.requestReset();
    body.setValue(1, 0.5f);
    body.requestReset();
    EXPECT_TRUE(body.takeEvents().empty()) << "reset outside a block start";
    body.beginBlock();
    EXPECT_EQ(body.takeEvents(), (std::vector<BodyEvent>{{1, 0.5f, 44100.0f}, {BodyEvent::kReset, 0.0f, 44100.0f}}));
    body.beginBlock();
    EXPECT_TRUE(body.takeEvents().empty());
    // A reset requested with a new rate clears the new set.
    ASSERT_TRUE(body.setRate(22050.0f));
    body.requestReset();
    body.beginBlock();
    const std::vector<BodyEvent> events = body.takeEvents();
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events.back(), (BodyEvent{BodyEvent::kReset, 0.0f, 22050.0f}));
}

struct Channels {
    std::vector<float> left, right;
    explicit Channels(size_t frames, float start) : left(frames), right(frames) {
        for (size_t i = 0; i < frames; ++i) {
            left[i] = start + static_cast<float>(i);
            right[i] = -start - static_cast<float>(i);
        }
    }
};

TEST(EffectBodyRender, AnyCountIsRenderedInRunsOfAtMostTheRunLength) {
    for (int32_t frames : {0, 1, EffectBody::kRunFrames, EffectBody::kRunFrames + 1, 600}) {
        SCOPED_TRACE(frames);
        StartedBody started(infoOf(kThreeRows, 3));
        RecordingBody& body = started.body;
        Channels in(static_cast<size_t>(frames), 1.0f), out(static_cast<size_t>(frames), 0.0f);
        const float* inputs[2] = {in.left.data(), in.right.data()};
        float* outputs[2] = {out.left.data(), out.right.data()};
        body.render(inputs, outputs, frames);
        int32_t done = 0;
        for (const RecordedRun& run : body.runs) {
            const auto n = static_cast<int32_t>(run.left.size());
            EXPECT_GE(n, 1);
            EXPECT_LE(n, EffectBody::kRunFrames);
            // Finite inputs of their own are handed over where they lie.
            EXPECT_EQ(run.inL, inputs[0] + done);
            EXPECT_EQ(run.inR, inputs[1] + done);
            EXPECT_EQ(run.outL, outputs[0] + done);
            EXPECT_EQ(run.outR, outputs[1] + done);
            done += n;
        }
        EXPECT_EQ(done, frames);
        EXPECT_EQ(out.left, in.left);
        EXPECT_EQ(out.right, in.right);
    }
}

// An output lying on the other channel's input: the runs read copies of the
// inputs as they were, so the channels come out unmixed. In place needs no copy.
TEST(EffectBodyRender, CrossedChannelsAreReadFromCopies) {
    StartedBody started(infoOf(kThreeRows, 3));
    RecordingBody& body = started.body;
    const Channels original(600, 1.0f);
    Channels buffers = original;
    const float* swappedIn[2] = {buffers.right.data(), buffers.left.data()};
    float* outputs[2] = {buffers.left.data(), buffers.right.data()};
    body.render(swappedIn, outputs, 600);
    EXPECT_EQ(buffers.left, original.right);
    EXPECT_EQ(buffers.right, original.left);
    for (const RecordedRun& run : body.runs) {
        EXPECT_NE(run.inL, run.outR);
        EXPECT_NE(run.inR, run.outL);
    }

    body.runs.clear();
    const float* inPlace[2] = {buffers.left.data(), buffers.right.data()};
    body.render(inPlace, outputs, 600);
    EXPECT_EQ(buffers.left, original.right);
    ASSERT_FALSE(body.runs.empty());
    EXPECT_EQ(body.runs[0].inL, buffers.left.data());
}

// A non-finite input sample reaches the run as 0; the others as they are.
TEST(EffectBodyRender, NonFiniteInputSamplesReachNoRun) {
    StartedBody started(infoOf(kThreeRows, 3));
    RecordingBody& body = started.body;
    Channels in(600, 1.0f), out(600, 0.0f);
    const float inf = std::numeric_limits<float>::infinity();
    in.left[3] = std::nanf("");
    in.right[520] = -inf;
    in.left[599] = inf;
    const float* inputs[2] = {in.left.data(), in.right.data()};
    float* outputs[2] = {out.left.data(), out.right.data()};
    body.render(inputs, outputs, 600);
    std::vector<float> seenL, seenR;
    for (const RecordedRun& run : body.runs) {
        seenL.insert(seenL.end(), run.left.begin(), run.left.end());
        seenR.insert(seenR.end(), run.right.begin(), run.right.end());
    }
    ASSERT_EQ(seenL.size(), 600u);
    for (size_t i = 0; i < 600; ++i) {
        const float wantL = std::isfinite(in.left[i]) ? in.left[i] : 0.0f;
        const float wantR = std::isfinite(in.right[i]) ? in.right[i] : 0.0f;
        EXPECT_EQ(seenL[i], wantL) << i;
        EXPECT_EQ(seenR[i], wantR) << i;
    }
    EXPECT_EQ(body.runs[1].inL, in.left.data() + 256) << "a finite run was copied";
}

TEST(EffectBodyMidi, AControllerMovesTheRowThatDeclaresIt) {
    RecordingBody body(infoOf(kThreeRows, 3));
    EXPECT_TRUE(body.receivesMidi());
    EXPECT_EQ(body.parameterOfController(20), 0);
    EXPECT_EQ(body.parameterOfController(21), -1);  // declared with no value function
    EXPECT_EQ(body.parameterOfController(-1), -1);
    EXPECT_EQ(body.parameterOfController(7), -1);
    RecordingBody deaf(infoOf(&kRow, 1));
    EXPECT_FALSE(deaf.receivesMidi());
    EXPECT_EQ(deaf.parameterOfController(-1), -1);  // the "none" number
}

// Host threads change values, rates and the history while the audio thread
// renders (the sanitizer build looks for races). Once the host stops, the
// next block runs on the last rate with every last value.
TEST(EffectBodyThreads, HostChangesDuringRenderingAllArrive) {
    RecordingBody body(infoOf(kThirtyTwoRows.data(), 32));
    body.recording = false;
    ASSERT_TRUE(body.setRate(44100.0f));
    std::atomic<bool> hostDone{false};
    std::thread audio([&] {
        float in[2][64] = {}, out[2][64];
        const float* inputs[2] = {in[0], in[1]};
        float* outputs[2] = {out[0], out[1]};
        while (!hostDone.load(std::memory_order_acquire)) {
            body.beginBlock();
            body.render(inputs, outputs, 64);
        }
    });
    std::thread otherHost([&] {
        for (int k = 0; k < 20000; ++k) {
            body.setValue(k % 16, static_cast<float>(k) / 20000.0f);
            if (k % 97 == 0) body.requestReset();
        }
    });
    for (int k = 0; k < 2000; ++k) {
        body.setValue(16 + k % 16, static_cast<float>(k) / 2000.0f);
        if (k % 10 == 0) {
            EXPECT_TRUE(body.setRate(k % 20 == 0 ? 48000.0f : 96000.0f));
        }
    }
    EXPECT_TRUE(body.setRate(88200.0f));
    otherHost.join();
    hostDone.store(true, std::memory_order_release);
    audio.join();
    body.beginBlock();
    EXPECT_EQ(body.liveRate(), 88200.0f);
    for (int32_t i = 0; i < 32; ++i) EXPECT_EQ(body.valueThisBlock(i), body.value(i)) << i;
    EXPECT_EQ(body.value(15), 19999.0f / 20000.0f);
    EXPECT_EQ(body.value(31), 1999.0f / 2000.0f);
}

}  // namespace
