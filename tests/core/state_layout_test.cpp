// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// The saved state's byte layout: its exact bytes, its round trip, older
// plug-in versions' states, and the refusal of anything else.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "dynamics_body.h"
#include "filter_body.h"
#include "fixture_body.h"
#include "state_layout.h"

using fixture::RecordingBody;

namespace {

using Bytes = std::vector<uint8_t>;

void append(Bytes& bytes, std::initializer_list<uint8_t> more) { bytes.insert(bytes.end(), more); }
void appendText(Bytes& bytes, const char* text) {
    bytes.push_back(static_cast<uint8_t>(std::strlen(text)));
    bytes.insert(bytes.end(), text, text + std::strlen(text));
}

// The fixture's state as the layout writes it, by hand: program 3, values
// 0.5 (0x3F000000), -2 (0xC0000000) and 1 (0x3F800000).
Bytes handWrittenState() {
    Bytes b = {'F', 'w', 'S', 't', 1, 0};
    appendText(b, "fixture");
    append(b, {3, 0, 0, 0, 3, 0});
    appendText(b, "level");
    append(b, {0x00, 0x00, 0x00, 0x3F});
    appendText(b, "sometimes");
    append(b, {0x00, 0x00, 0x00, 0xC0});
    appendText(b, "switch");
    append(b, {0x00, 0x00, 0x80, 0x3F});
    return b;
}

}  // namespace

TEST(StateLayout, BytesAreLittleEndianWhateverTheMachine) {
    RecordingBody body;
    body.setValue(0, 0.5f);
    body.setValue(1, -2.0f);
    body.setValue(2, 1.0f);
    EXPECT_EQ(stateBytes(body, 3), handWrittenState());
}

TEST(StateLayout, RoundTripGivesEveryValueBitForBitAndTheProgram) {
    FilterBody saved;
    const float values[] = {0.3f, 1e-30f, -0.0f, 0.999999f, 2.5f, 0.0f, 0.7f};
    for (int32_t i = 0; i < saved.parameterCount; ++i) saved.setValue(i, values[i]);
    const Bytes bytes = stateBytes(saved, 4);
    SavedState state{};
    ASSERT_TRUE(readState(saved.description(), bytes.data(), bytes.size(), &state));
    EXPECT_EQ(state.program, 4);
    FilterBody loaded;
    applyState(loaded, state);
    for (int32_t i = 0; i < saved.parameterCount; ++i)
        EXPECT_EQ(std::memcmp(&values[i], &state.values[i], sizeof(float)), 0) << i;
    for (int32_t i = 0; i < saved.parameterCount; ++i) EXPECT_EQ(loaded.value(i), values[i]) << i;
}

// A plug-in version with fewer rows saved no value for the missing one (it
// takes its value in the saved program); one with a row since removed
// saved a symbol this version skips.
TEST(StateLayout, StatesOfOtherPluginVersionsLoad) {
    Bytes b = {'F', 'w', 'S', 't', 1, 0};
    appendText(b, "fixture");
    append(b, {1, 0, 0, 0, 2, 0});
    appendText(b, "retired");
    append(b, {0x00, 0x00, 0x80, 0x3F});
    appendText(b, "level");
    append(b, {0x00, 0x00, 0x00, 0x3F});
    SavedState state{};
    ASSERT_TRUE(readState(fixture::kInfo, b.data(), b.size(), &state));
    EXPECT_EQ(state.program, 1);
    EXPECT_EQ(state.values[0], 0.5f);
    EXPECT_EQ(state.values[1], 0.125f);  // program 1 ("Second")
    EXPECT_EQ(state.values[2], 1.0f);
}

TEST(StateLayout, TruncatedForeignFutureAndMalformedStatesAreRefused) {
    const Bytes good = handWrittenState();
    std::vector<std::pair<const char*, Bytes>> bad;
    for (size_t n = 0; n < good.size(); ++n) bad.emplace_back("truncated", Bytes(good.begin(), good.begin() + n));
    auto patched = [&](const char* what, size_t at, uint8_t byte) {
        Bytes b = good;
        b[at] = byte;
        bad.emplace_back(what, b);
    };
    patched("magic", 0, 'X');
    patched("future version", 4, 2);
    patched("far future version", 5, 1);
    patched("version 0", 4, 0);
    patched("another plug-in's word", 7, 'g');
    patched("program beyond the table", 14, 5);
    patched("negative program", 17, 0x80);
    patched("more values than rows can be", 18, 33);
    patched("fewer values than given", 18, 2);
    Bytes twice = {'F', 'w', 'S', 't', 1, 0};
    appendText(twice, "fixture");
    append(twice, {0, 0, 0, 0, 2, 0});
    appendText(twice, "level");
    append(twice, {0, 0, 0, 0});
    appendText(twice, "level");
    append(twice, {0, 0, 0, 0});
    bad.emplace_back("a symbol twice", twice);
    Bytes trailing = good;
    trailing.push_back(0);
    bad.emplace_back("a byte after the last value", trailing);

    const DynamicsBody kelbrin;
    const Bytes foreign = stateBytes(kelbrin, 0);
    bad.emplace_back("another plug-in's state", foreign);

    for (const auto& [what, bytes] : bad) {
        SavedState state{};
        state.program = -5;
        state.values[0] = 0.42f;
        EXPECT_FALSE(readState(fixture::kInfo, bytes.data(), bytes.size(), &state)) << what << " " << bytes.size();
        EXPECT_EQ(state.program, -5) << what;
        EXPECT_EQ(state.values[0], 0.42f) << what;
    }
    SavedState state{};
    EXPECT_FALSE(readState(fixture::kInfo, nullptr, 10, &state));
    ASSERT_TRUE(readState(fixture::kInfo, good.data(), good.size(), &state));  // the unpatched one loads
}
