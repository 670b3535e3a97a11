// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// The identities that follow from a plug-in's key, and the suite's keys.
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "chorus_body.h"
#include "delay_body.h"
#include "dynamics_body.h"
#include "filter_body.h"
#include "lfo_body.h"
#include "plugin_key.h"
#include "stereo_body.h"

TEST(PluginKey, IdentitiesFollowFromTheWord) {
    const PluginKey key{"tarvel", 0x64776154, EffectCategory::Filter};
    EXPECT_STREQ(urnOf(key).text, "urn:fernwick-audio:suite:tarvel");
    EXPECT_STREQ(reverseDomainIdOf(key).text, "audio.fernwick.suite.tarvel");
}

// The format's published rule, worked by hand: "VST", the unique id, then
// the first nine bytes of the lower-case name, 0 past its end (and nothing
// of a longer name beyond them).
TEST(PluginKey, ClassIdFollowsTheVst2MigrationRule) {
    const PluginKey key{"tarvel", 0x64776154, EffectCategory::Filter};
    const uint8_t tarvel[16] = {'V', 'S', 'T', 0x64, 0x77, 0x61, 0x54, 't', 'a', 'r', 'v', 'e', 'l', 0, 0, 0};
    EXPECT_EQ(std::memcmp(classIdOf(key, "Tarvel").bytes, tarvel, 16), 0);
    const uint8_t longer[16] = {'V', 'S', 'T', 0x12, 0x34, 0x56, 0x78, 'd', 'u', 'r', 'n', 'a', ' ', 'v', 'e', 'l'};
    EXPECT_EQ(std::memcmp(classIdOf({"x", 0x12345678, EffectCategory::Delay}, "Durna Vellinor").bytes, longer, 16), 0);
}

TEST(PluginKey, CategoriesHaveFormatFreeNames) {
    EXPECT_STREQ(categoryName(EffectCategory::StereoImage), "stereo image");
    EXPECT_STREQ(categoryName(EffectCategory::Dynamics), "dynamics");
}

// Every plug-in's key: a lower-case word, and no two plug-ins share a word,
// a unique id or a class id.
TEST(PluginKey, SuiteKeysAreDistinctAndWellFormed) {
    std::vector<std::unique_ptr<EffectBody>> bodies;
    bodies.push_back(std::make_unique<FilterBody>());
    bodies.push_back(std::make_unique<LfoBody>());
    bodies.push_back(std::make_unique<ChorusBody>());
    bodies.push_back(std::make_unique<DynamicsBody>());
    bodies.push_back(std::make_unique<StereoBody>());
    bodies.push_back(std::make_unique<DelayBody>());
    std::set<std::string> words, classIds;
    std::set<int32_t> ids;
    std::set<EffectCategory> categories;
    for (const auto& body : bodies) {
        const PluginKey& key = body->description().key;
        for (const char* c = key.word; *c != '\0'; ++c)
            EXPECT_TRUE(std::islower(static_cast<unsigned char>(*c)) || std::isdigit(static_cast<unsigned char>(*c)))
                << key.word;
        words.insert(key.word);
        ids.insert(key.uniqueId);
        const ClassId id = classIdOf(key, body->description().productName);
        classIds.insert(std::string(reinterpret_cast<const char*>(id.bytes), 16));
        categories.insert(key.category);
    }
    EXPECT_EQ(words.size(), bodies.size());
    EXPECT_EQ(ids.size(), bodies.size());
    EXPECT_EQ(classIds.size(), bodies.size());
    EXPECT_EQ(categories.size(), bodies.size());  // one of each kind
    // The words are the build's plug-in names in lower case (which name
    // their folders and editions' files).
    std::set<std::string> built;
    std::string list = SUITE_PLUGIN_WORDS;
    for (size_t start = 0, comma; start <= list.size(); start = comma + 1) {
        comma = list.find(',', start);
        if (comma == std::string::npos) comma = list.size();
        built.insert(list.substr(start, comma - start));
    }
    EXPECT_EQ(words, built);
}
