// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// HandOver on its own: the first offer live at once, later ones taken up by
// the audio thread's pick-up, an offer not yet picked up replaced by the
// next, the old objects freed by the offering thread, never by the one
// that picks up, and everything freed with the hand-over.
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <new>
#include <thread>

#include "hand_over.h"

namespace {

std::atomic<int> alive{0};

// An object whose construction can fail as an allocation does (serial < 0).
struct Tracked {
    explicit Tracked(int serialNumber, int offerer = 0) : serial(serialNumber), thread(offerer) {
        if (serialNumber < 0) throw std::bad_alloc();
        payload.fill(serialNumber);
        alive.fetch_add(1, std::memory_order_relaxed);
    }
    ~Tracked() { alive.fetch_sub(1, std::memory_order_relaxed); }
    Tracked(const Tracked&) = delete;
    Tracked& operator=(const Tracked&) = delete;
    // Whole: every field written by the constructor the picker sees.
    bool whole() const {
        for (int v : payload)
            if (v != serial) return false;
        return true;
    }
    const int serial;
    const int thread;
    std::array<int, 64> payload;
};

class HandOverTest : public ::testing::Test {
protected:
    void SetUp() override { alive.store(0); }
    void TearDown() override { EXPECT_EQ(alive.load(), 0) << "objects left after the hand-over was destroyed"; }
};

TEST_F(HandOverTest, NothingIsLiveUntilTheFirstOfferWhichIsLiveAtOnce) {
    HandOver<Tracked> set;
    EXPECT_EQ(set.get(), nullptr);
    EXPECT_FALSE(set.pickUp());
    ASSERT_TRUE(set.offer(1));
    ASSERT_NE(set.get(), nullptr);
    EXPECT_EQ(set.get()->serial, 1);
    EXPECT_FALSE(set.pickUp()) << "the first offer was also left pending";
}

TEST_F(HandOverTest, ALaterOfferWaitsForThePickUp) {
    HandOver<Tracked> set;
    ASSERT_TRUE(set.offer(1));
    ASSERT_TRUE(set.offer(2));
    EXPECT_EQ(set.get()->serial, 1);
    EXPECT_TRUE(set.pickUp());
    EXPECT_EQ(set.get()->serial, 2);
    EXPECT_FALSE(set.pickUp());
    EXPECT_EQ(set.get()->serial, 2);
}

TEST_F(HandOverTest, AnOfferNotPickedUpIsReplacedByTheNextAndFreed) {
    HandOver<Tracked> set;
    ASSERT_TRUE(set.offer(1));
    ASSERT_TRUE(set.offer(2));
    ASSERT_TRUE(set.offer(3));
    EXPECT_EQ(alive.load(), 2) << "the replaced offer was kept";
    EXPECT_TRUE(set.pickUp());
    EXPECT_EQ(set.get()->serial, 3);
    EXPECT_FALSE(set.pickUp());
}

// The audio thread frees nothing: the object it retires lives on until the
// next offer, made in a host thread, frees it.
TEST_F(HandOverTest, RetiredObjectsAreFreedByTheNextOffer) {
    HandOver<Tracked> set;
    ASSERT_TRUE(set.offer(1));
    ASSERT_TRUE(set.offer(2));
    ASSERT_TRUE(set.pickUp());
    EXPECT_EQ(alive.load(), 2) << "the pick-up freed the retired object";
    ASSERT_TRUE(set.offer(3));
    EXPECT_EQ(alive.load(), 2);  // 2 live, 3 offered; 1 freed
    ASSERT_TRUE(set.pickUp());
    EXPECT_EQ(set.get()->serial, 3);
}

// Destroyed with an offer pending, or with an object retired.
TEST_F(HandOverTest, DestructionFreesLivePendingAndRetired) {
    {
        HandOver<Tracked> set;
        ASSERT_TRUE(set.offer(1));
        ASSERT_TRUE(set.offer(2));
        EXPECT_EQ(alive.load(), 2);
    }
    EXPECT_EQ(alive.load(), 0);
    {
        HandOver<Tracked> set;
        ASSERT_TRUE(set.offer(1));
        ASSERT_TRUE(set.offer(2));
        ASSERT_TRUE(set.pickUp());
        EXPECT_EQ(alive.load(), 2);
    }
    EXPECT_EQ(alive.load(), 0);
}

TEST_F(HandOverTest, AnOfferThatCannotBeBuiltChangesNothing) {
    HandOver<Tracked> set;
    EXPECT_FALSE(set.offer(-1));
    EXPECT_EQ(set.get(), nullptr);
    ASSERT_TRUE(set.offer(1));
    ASSERT_TRUE(set.offer(2));
    EXPECT_FALSE(set.offer(-1));
    EXPECT_EQ(set.get()->serial, 1);
    EXPECT_TRUE(set.pickUp()) << "the pending offer was lost";
    EXPECT_EQ(set.get()->serial, 2);
    EXPECT_FALSE(set.offer(-1));
    EXPECT_FALSE(set.pickUp());
    EXPECT_EQ(set.get()->serial, 2);
}

// Two host threads offer while the audio thread picks up (the sanitizer
// build looks for races): every object picked up is whole, each thread's
// offers arrive in the order made, and the last offer is the one left.
TEST_F(HandOverTest, OffersAndPickUpsFromSeveralThreads) {
    constexpr int kOffers = 20000;
    HandOver<Tracked> set;
    ASSERT_TRUE(set.offer(0, 0));
    std::atomic<bool> offersDone{false};
    int picked = 0;
    bool allWhole = true, inOrder = true;
    std::thread audio([&] {
        int last[3] = {0, 0, 0};
        while (!offersDone.load(std::memory_order_acquire)) {
            if (!set.pickUp()) continue;
            ++picked;
            const Tracked* live = set.get();
            allWhole = allWhole && live->whole();
            inOrder = inOrder && live->serial > last[live->thread];
            last[live->thread] = live->serial;
        }
    });
    auto offerer = [&](int thread) {
        for (int serial = 1; serial <= kOffers; ++serial) EXPECT_TRUE(set.offer(serial, thread));
    };
    std::thread first(offerer, 1);
    std::thread second(offerer, 2);
    first.join();
    second.join();
    offersDone.store(true, std::memory_order_release);
    audio.join();
    EXPECT_TRUE(allWhole);
    EXPECT_TRUE(inOrder);
    EXPECT_GT(picked, 0);
    set.pickUp();
    EXPECT_EQ(set.get()->serial, kOffers);
}

}  // namespace
