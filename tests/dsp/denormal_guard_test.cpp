// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// DenormalGuard: while it lives, subnormal operands read as zero and
// subnormal results come out as zero; afterwards the caller's control bits
// (rounding mode, flush bits, masks, flags) are exactly what they were.
#include <gtest/gtest.h>

#include <cfenv>

#include "denormal_guard.h"

#if defined(SUITE_HAS_MXCSR)

namespace {

// Through volatile, so the compiler folds none of the arithmetic.
float product(float a, float b) {
    volatile float x = a;
    volatile float y = b;
    return x * y;
}

TEST(DenormalGuard, FlushesSubnormalOperandsAndResultsWhileItLives) {
    const float subnormal = 1e-40f;
    EXPECT_EQ(product(subnormal, 1.0f), subnormal);  // the CPU's default
    EXPECT_GT(product(subnormal, 1e10f), 1e-31f);
    EXPECT_GT(product(1e-30f, 1e-10f), 0.0f);
    {
        const DenormalGuard flushSubnormals;
        EXPECT_EQ(product(subnormal, 1e10f), 0.0f);  // operand read as zero (the result would be normal)
        EXPECT_EQ(product(1e-30f, 1e-10f), 0.0f);    // result flushed
        EXPECT_EQ(product(1e-20f, 1e-10f), 1e-30f);  // normal numbers as ever
    }
    EXPECT_EQ(product(subnormal, 1.0f), subnormal);
}

TEST(DenormalGuard, PutsBackTheCallersControlBitsExactly) {
    const unsigned usual = _mm_getcsr();
    struct Case {
        const char* what;
        unsigned bits;
    };
    const Case cases[] = {
        {"default", usual},
        {"upwards, with flags set", (usual & ~0x6000u) | 0x4000u | 0x003fu},
        {"towards zero, flush bits already set",
         usual | 0x6000u | DenormalGuard::kFlushToZero | DenormalGuard::kDenormalsAreZero},
        {"an exception unmasked", usual & ~0x0200u},  // divide by zero: nothing here divides
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        _mm_setcsr(c.bits);
        unsigned inside;
        {
            const DenormalGuard flushSubnormals;
            inside = _mm_getcsr();
            (void)product(1e-40f, 3.0f);  // sets flags inside
        }
        const unsigned after = _mm_getcsr();
        _mm_setcsr(usual);
        EXPECT_EQ(after, c.bits);
        EXPECT_EQ(inside & ~0x003fu,
                  (c.bits | DenormalGuard::kFlushToZero | DenormalGuard::kDenormalsAreZero) & ~0x003fu);
    }
}

}  // namespace

#endif
