// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// Counts heap calls (malloc family, and through it operator new and delete)
// made by the counting thread while counting is on. The test executable
// replaces the C allocator, so calls from inside the plug-in libraries are
// counted too. Not for sanitizer builds, which replace the allocator
// themselves.
#pragma once

#include <cstddef>

struct HeapCalls {
    size_t allocations = 0;
    size_t releases = 0;
};

// Counts the heap calls `body` makes in this thread.
template <class Body>
HeapCalls countHeapCalls(Body body);

void startCountingHeapCalls();
HeapCalls stopCountingHeapCalls();

// While on, every allocation this thread asks for fails (operator new then
// throws std::bad_alloc), as when the machine's memory is exhausted.
void failHeapAllocations(bool on);
// The next `granted` allocations of this thread succeed, every later one
// fails, until failHeapAllocations(false).
void failHeapAllocationsAfter(size_t granted);

template <class Body>
HeapCalls countHeapCalls(Body body) {
    startCountingHeapCalls();
    body();
    return stopCountingHeapCalls();
}
