// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// HandOver<T>: an object built in a host thread and handed to the audio
// thread whole, with no lock, allocation or wait in the audio thread.
//
// A host thread builds the new object beside the live one and offers it
// (one atomic exchange). The audio thread picks it up at a block start (one
// atomic exchange) and retires the old one onto a lock-free list; the host
// thread frees retired objects the next time it offers one, and the
// destructor frees everything (the host has stopped processing by close).
// An offer the audio thread has not picked up yet is replaced and freed by
// the next offer: exchange hands each pointer to exactly one thread.
#pragma once

#include <atomic>
#include <mutex>
#include <new>
#include <utility>

template <class T>
class HandOver {
public:
    HandOver() = default;
    HandOver(const HandOver&) = delete;
    HandOver& operator=(const HandOver&) = delete;
    ~HandOver() {
        freeList(retired.exchange(nullptr, std::memory_order_acquire));
        destroy(pending.exchange(nullptr, std::memory_order_acquire));
        destroy(live.load(std::memory_order_acquire));
    }

    // Any non-audio thread. Builds T(args...) and offers it; the first one
    // is live at once. False, with nothing changed, where memory for it
    // could not be had.
    template <class... Args>
    bool offer(Args&&... args) {
        const std::lock_guard<std::mutex> hostThreads(offering);
        freeList(retired.exchange(nullptr, std::memory_order_acquire));
        Node* fresh = nullptr;
        try {
            fresh = make(std::forward<Args>(args)...);
        } catch (const std::bad_alloc&) {
            return false;
        }
        if (live.load(std::memory_order_acquire) == nullptr) {
            live.store(fresh, std::memory_order_release);  // nothing processes before the first one
        } else {
            destroy(pending.exchange(fresh, std::memory_order_acq_rel));  // never picked up: still ours
        }
        return true;
    }

    // Audio thread, at a block start: takes up the offered object, if any.
    // True when the live object changed.
    bool pickUp() noexcept {
        // Nearly always nothing is offered: a plain look first (an offer made
        // meanwhile is taken up at the next block start).
        if (pending.load(std::memory_order_relaxed) == nullptr) return false;
        Node* fresh = pending.exchange(nullptr, std::memory_order_acq_rel);
        if (fresh == nullptr) return false;
        Node* old = live.load(std::memory_order_relaxed);
        live.store(fresh, std::memory_order_release);
        old->next = retired.load(std::memory_order_relaxed);
        while (!retired.compare_exchange_weak(old->next, old, std::memory_order_release, std::memory_order_relaxed)) {
        }
        return true;
    }

    // Audio thread (or any thread before processing starts).
    T* get() noexcept {
        Node* node = live.load(std::memory_order_acquire);
        return node == nullptr ? nullptr : &node->object;
    }

private:
    struct Node {
        template <class... Args>
        explicit Node(Args&&... args) : object(std::forward<Args>(args)...) {}
        T object;
        Node* next = nullptr;
    };

    // A node in memory of its own alignment, asked for in so many words:
    // some 32-bit compilers take plain new to give 16 bytes where the
    // allocator gives 8, which would misplace an object with SSE members.
    template <class... Args>
    static Node* make(Args&&... args) {
        void* memory = ::operator new (sizeof(Node), std::align_val_t{alignof(Node)});
        try {
            return new (memory) Node(std::forward<Args>(args)...);
        } catch (...) {
            ::operator delete (memory, std::align_val_t{alignof(Node)});
            throw;
        }
    }
    static void destroy(Node* node) {
        if (node == nullptr) return;
        node->~Node();
        ::operator delete (node, std::align_val_t{alignof(Node)});
    }

    static void freeList(Node* node) {
        while (node != nullptr) {
            Node* next = node->next;
            destroy(node);
            node = next;
        }
    }

    std::atomic<Node*> live{nullptr};
    std::atomic<Node*> pending{nullptr};
    std::atomic<Node*> retired{nullptr};
    std::mutex offering;
};
