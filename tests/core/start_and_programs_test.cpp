// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// Start-up and the factory programs: what every edition's first block runs
// with, and which programs a format with presets lists.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "edition_start.h"
#include "factory_program_list.h"
#include "filter_body.h"
#include "fixture_body.h"

using fixture::RecordingBody;

TEST(EditionStart, FirstBlockRunsProgramZeroAtTheHostRateFromClearedHistory) {
    RecordingBody body;
    body.setValue(0, 0.9f);  // whatever came before start-up is replaced
    ASSERT_TRUE(startEdition(body, 48000.0f));
    EXPECT_EQ(body.rate(), 48000.0f);
    body.beginBlock();
    EXPECT_EQ(body.resets, 1);
    const std::vector<std::pair<int32_t, float>> expected = {{0, 0.25f}, {1, 0.5f}, {2, 0.0f}};
    EXPECT_EQ(body.applied, expected);
    body.beginBlock();  // asked once: cleared once
    EXPECT_EQ(body.resets, 1);
}

TEST(EditionStart, RefusesNoRateAndMissingEngines) {
    for (float rate :
         {0.0f, -44100.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
        RecordingBody body;
        EXPECT_FALSE(startEdition(body, rate)) << rate;
    }
    RecordingBody noEngines;
    noEngines.enginesBuilt = false;
    EXPECT_FALSE(startEdition(noEngines, 44100.0f));
}

TEST(EditionStart, RealBodyStartsWithItsFirstProgram) {
    FilterBody body;
    ASSERT_TRUE(startEdition(body, 96000.0f));
    const float init[] = {0.0f, 0.5f, 0.06f, 1.0f, 1.0f, 1.0f, 0.5f};  // Tarvel's "Init"
    for (int32_t i = 0; i < body.parameterCount; ++i) EXPECT_EQ(body.value(i), init[i]) << i;
}

TEST(FactoryPrograms, NamesAndValuesByNumberNothingOutside) {
    const EffectInfo& info = fixture::kInfo;
    EXPECT_STREQ(factoryProgramName(info, 1), "Second");
    EXPECT_EQ(factoryProgramValues(info, 1)[2], 1.0f);
    for (int32_t outside : {-1, 5, 1000}) {
        EXPECT_FALSE(hasFactoryProgram(info, outside));
        EXPECT_EQ(factoryProgramName(info, outside), nullptr);
        EXPECT_EQ(factoryProgramValues(info, outside), nullptr);
        EXPECT_FALSE(isFirstOfItsKind(info, outside));
    }
}

TEST(FactoryPrograms, DistinctOnesDifferInNameOrValues) {
    // 2 repeats 0 (same name, same values from another table); 3 has 0's
    // name with 1's values; 4 repeats 1.
    int32_t programs[8] = {};
    ASSERT_EQ(distinctPrograms(fixture::kInfo, programs, 8), 3);
    EXPECT_EQ(programs[0], 0);
    EXPECT_EQ(programs[1], 1);
    EXPECT_EQ(programs[2], 3);
    EXPECT_EQ(distinctPrograms(fixture::kInfo, programs, 2), 2);  // capacity respected

    FilterBody tarvel;  // five programs, all the same "Init"
    EXPECT_EQ(distinctPrograms(tarvel.description(), programs, 8), 1);
}

TEST(FactoryPrograms, ApplyStoresEveryValueAndIgnoresUnknownNumbers) {
    RecordingBody body;
    applyFactoryProgram(body, 1);
    EXPECT_EQ(body.value(0), 0.75f);
    EXPECT_EQ(body.value(1), 0.125f);
    EXPECT_EQ(body.value(2), 1.0f);
    applyFactoryProgram(body, 7);
    EXPECT_EQ(body.value(0), 0.75f);
}
