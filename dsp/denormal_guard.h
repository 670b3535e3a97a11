// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// Sets the flush-to-zero and denormals-are-zero bits of the SSE control
// register for one processing call and puts the caller's bits back after.
// Subnormal operands and results cost a hundred cycles or more each on x86;
// with the bits set, a signal decaying into silence runs as fast as noise.
// Elsewhere (no SSE) it does nothing.
#pragma once

#if defined(__SSE__) || defined(_M_X64) || (defined(_M_IX86_FP) && _M_IX86_FP >= 1)
#include <xmmintrin.h>
#define SUITE_HAS_MXCSR 1
#endif

class DenormalGuard {
public:
#if defined(SUITE_HAS_MXCSR)
    static constexpr unsigned kFlushToZero = 0x8000;
    static constexpr unsigned kDenormalsAreZero = 0x0040;

#if defined(__GNUC__)
    // The caller's bits stay in memory, where the restore loads them from,
    // so no register is kept for them over the run. A barrier for the
    // compiler as the intrinsics are: no memory access moves across.
    DenormalGuard() {
        __asm__ volatile("stmxcsr %0" : "=m"(saved) : : "memory");
        const unsigned flushing = saved | kFlushToZero | kDenormalsAreZero;
        __asm__ volatile("ldmxcsr %0" : : "m"(flushing) : "memory");
    }
    ~DenormalGuard() { __asm__ volatile("ldmxcsr %0" : : "m"(saved) : "memory"); }
#else
    DenormalGuard() : saved(_mm_getcsr()) { _mm_setcsr(saved | kFlushToZero | kDenormalsAreZero); }
    ~DenormalGuard() { _mm_setcsr(saved); }
#endif

private:
    unsigned saved;
#else
    DenormalGuard() {}
#endif

public:
    DenormalGuard(const DenormalGuard&) = delete;
    DenormalGuard& operator=(const DenormalGuard&) = delete;
};
