// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
#include <gtest/gtest.h>

#include <new>

#include "bare_plugin.h"
#include "entry.h"

namespace {

int versionQueries = 0;
// What the host claims as its version. A test changes it before calling createInstance, and SetUp
// restores it.
intptr_t answerVersion = 2400;

intptr_t VST_CALL countingHost(AEffect* effect, int32_t opcode, int32_t, intptr_t, void*, float) {
    if (opcode == audioMasterVersion) {
        // The version is asked before any plug-in exists, so there is no descriptor to pass yet.
        EXPECT_EQ(effect, nullptr);
        ++versionQueries;
        return answerVersion;
    }
    return 0;
}

// Raises the failure flag after the BarePlugin part is complete, so the object counts as
// constructed and createInstance has to destroy it again.
struct FailingPlugin : BarePlugin {
    explicit FailingPlugin(audioMasterCallback host) : BarePlugin(host) { constructionFailed() = true; }
};

// Throws once the base is built. Unwinding destroys the base part, and the exception must not
// leave createInstance.
struct ThrowingPlugin : BarePlugin {
    explicit ThrowingPlugin(audioMasterCallback host) : BarePlugin(host) { throw std::bad_alloc(); }
};

class Entry : public ::testing::Test {
protected:
    void SetUp() override {
        bareCounters() = BareCounters{};
        versionQueries = 0;
        answerVersion = 2400;
    }
};

}  // namespace

TEST_F(Entry, HostAnsweringVersionZeroGetsNoInstance) {
    answerVersion = 0;
    EXPECT_EQ(createInstance<BarePlugin>(countingHost), nullptr);
    EXPECT_EQ(versionQueries, 1);
    // A count of zero shows that the host is refused before the constructor runs, not that a
    // finished object is thrown away.
    EXPECT_EQ(bareCounters().constructed, 0);
}

TEST_F(Entry, NullHostCallbackGetsNoInstance) {
    EXPECT_EQ(createInstance<BarePlugin>(nullptr), nullptr);
    // With no callback there is nothing to ask for a version, so the refusal again comes before
    // construction.
    EXPECT_EQ(bareCounters().constructed, 0);
}

TEST_F(Entry, EachCallCreatesItsOwnInstance) {
    AEffect* a = createInstance<BarePlugin>(countingHost);
    AEffect* b = createInstance<BarePlugin>(countingHost);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a, b);
    EXPECT_NE(a->object, b->object);
    EXPECT_EQ(a->dispatcher(a, effClose, 0, 0, nullptr, 0.0f), 1);
    EXPECT_EQ(b->dispatcher(b, effClose, 0, 0, nullptr, 0.0f), 1);
    // The two closes together destroy two objects, so neither instance shares its plug-in with the
    // other.
    EXPECT_EQ(bareCounters().destroyed, 2);
}

TEST_F(Entry, ConstructionFailureDiscardsOnlyThatInstance) {
    EXPECT_EQ(createInstance<FailingPlugin>(countingHost), nullptr);
    EXPECT_EQ(bareCounters().constructed, 1);
    // One construction and one destruction: the failed object is not leaked behind the null
    // result.
    EXPECT_EQ(bareCounters().destroyed, 1);
    // The flag served that one construction: the next one succeeds.
    AEffect* next = createInstance<BarePlugin>(countingHost);
    ASSERT_NE(next, nullptr);
    next->dispatcher(next, effClose, 0, 0, nullptr, 0.0f);
}

TEST_F(Entry, AllocationFailureInsideTheConstructorReturnsNull) {
    EXPECT_EQ(createInstance<ThrowingPlugin>(countingHost), nullptr);
    // A throwing constructor must leave no state behind that would block the next creation.
    AEffect* next = createInstance<BarePlugin>(countingHost);
    ASSERT_NE(next, nullptr);
    next->dispatcher(next, effClose, 0, 0, nullptr, 0.0f);
}

TEST_F(Entry, CloseDestroysTheObjectAndAnswersOne) {
    AEffect* e = createInstance<ProbePlugin>(countingHost);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->dispatcher(e, effClose, 0, 0, nullptr, 0.0f), 1);
    // The plug-in's own close hook runs once, in addition to the destructor. The descriptor must
    // not be used after this call.
    EXPECT_EQ(bareCounters().closed, 1);
    EXPECT_EQ(bareCounters().destroyed, 1);
}
