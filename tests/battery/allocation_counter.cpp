// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
#include "allocation_counter.h"

#include <cerrno>
#include <cstdlib>

// glibc's own allocator entry points, which our replacements forward to.
extern "C" {
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* block, size_t size);
void* __libc_memalign(size_t alignment, size_t size);
void __libc_free(void* block);
}

namespace {
// Plain thread-local data: reading it never allocates.
thread_local bool counting = false;
thread_local bool failing = false;
thread_local bool rationed = false;
thread_local size_t grantsLeft = 0;
thread_local HeapCalls calls;

// Counts the call; false when it is to fail.
inline bool countAllocation() {
    if (counting) ++calls.allocations;
    if (rationed) {
        if (grantsLeft == 0) return false;
        --grantsLeft;
    }
    return !failing;
}
}  // namespace

void failHeapAllocations(bool on) {
    failing = on;
    rationed = false;
}

void failHeapAllocationsAfter(size_t granted) {
    failing = false;
    rationed = true;
    grantsLeft = granted;
}

void startCountingHeapCalls() {
    calls = HeapCalls{};
    counting = true;
}

HeapCalls stopCountingHeapCalls() {
    counting = false;
    return calls;
}

// The replacements are exported so the plug-in libraries bind to them.
#define EXPORTED __attribute__((visibility("default")))

extern "C" {
EXPORTED void* malloc(size_t size) {
    if (!countAllocation()) return nullptr;
    return __libc_malloc(size);
}
EXPORTED void* calloc(size_t count, size_t size) {
    if (!countAllocation()) return nullptr;
    return __libc_calloc(count, size);
}
EXPORTED void* realloc(void* block, size_t size) {
    if (!countAllocation()) return nullptr;
    return __libc_realloc(block, size);
}
EXPORTED void* memalign(size_t alignment, size_t size) {
    if (!countAllocation()) return nullptr;
    return __libc_memalign(alignment, size);
}
EXPORTED void* aligned_alloc(size_t alignment, size_t size) {
    if (!countAllocation()) return nullptr;
    return __libc_memalign(alignment, size);
}
EXPORTED int posix_memalign(void** result, size_t alignment, size_t size) {
    if (!countAllocation()) return ENOMEM;
    void* block = __libc_memalign(alignment, size);
    if (block == nullptr) return ENOMEM;
    *result = block;
    return 0;
}
EXPORTED void free(void* block) {
    if (counting && block != nullptr) ++calls.releases;
    __libc_free(block);
}
}
