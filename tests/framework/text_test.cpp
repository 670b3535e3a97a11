// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstring>
#include <limits>

#include "text.h"

// Checks bounded text copying, conversion of doubles to 32-bit integers and number formatting. A
// capacity includes the terminating zero, so 5 leaves room for four characters. The last test
// switches the process locale to prove that the formatters do not depend on it.
TEST(Text, CopyCutsToCapacityAndTerminates) {
    char buffer[8];
    std::memset(buffer, 'x', sizeof buffer);
    copyText(buffer, "abcdefghijk", 5);
    EXPECT_STREQ(buffer, "abcd");
    // The terminator belongs at index 4, so index 5 is the first byte outside the capacity.
    EXPECT_EQ(buffer[5], 'x');
    copyText(buffer, nullptr, 5);
    EXPECT_STREQ(buffer, "");
    copyText(nullptr, "abc", 5);  // writes nothing, no crash
    buffer[0] = 'y';
    copyText(buffer, "abc", 0);
    // Capacity 0 has no room even for a terminator, so the buffer must stay untouched.
    EXPECT_EQ(buffer[0], 'y');
}

TEST(Text, TruncationIsDefinedForEveryDouble) {
    struct Case {
        double v;
        int32_t expected;
    };
    // A plain cast of NaN or an out-of-range double is undefined in C++; here NaN must give 0 and
    // the others the nearest int32_t limit.
    const Case cases[] = {{5.999, 5},
                          {-5.999, -5},
                          {std::nan(""), 0},
                          {1e300, 2147483647},
                          {-1e300, -2147483647 - 1},
                          {std::numeric_limits<double>::infinity(), 2147483647}};
    for (const Case& c : cases) EXPECT_EQ(truncToInt32(c.v), c.expected) << c.v;
}

TEST(Text, FixedAndIntegerFormats) {
    char buffer[32];
    formatFixed(buffer, sizeof buffer, 12.505, 2);
    EXPECT_STREQ(buffer, "12.51");  // 12.505 is stored a hair above
    formatFixed(buffer, sizeof buffer, -0.004, 2);
    EXPECT_STREQ(buffer, "-0.00");
    formatFixed(buffer, sizeof buffer, std::nan(""), 2);
    EXPECT_STREQ(buffer, "nan");
    formatInt(buffer, sizeof buffer, -42);
    EXPECT_STREQ(buffer, "-42");
    formatPrefixedFixed(buffer, sizeof buffer, "R ", 7.5, 2);
    EXPECT_STREQ(buffer, "R 7.50");
    // Three characters and the terminator fill the capacity of 4.
    formatFixed(buffer, 4, 12345.678, 2);
    EXPECT_STREQ(buffer, "123");
}

// A host that set a comma locale must still get a decimal point.
TEST(Text, FormatsIgnoreTheProcessLocale) {
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    // A later setlocale call may overwrite the returned string, so it is copied before the switch.
    std::string saved = previous ? previous : "C";
    if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8") == nullptr) {
        GTEST_SKIP() << "de_DE.UTF-8 locale is not installed (.ci/run generates it)";
    }
    char check[16];
    std::snprintf(check, sizeof check, "%.2f", 0.5);
    EXPECT_STREQ(check, "0,50") << "the comma locale is not active";
    char buffer[32];
    formatFixed(buffer, sizeof buffer, 0.0, 2);
    EXPECT_STREQ(buffer, "0.00");
    formatFixed(buffer, sizeof buffer, -15.0, 2);
    EXPECT_STREQ(buffer, "-15.00");
    // The locale belongs to the whole process and would leak into later tests; the checks above
    // are non-fatal, so a failure still gets here.
    std::setlocale(LC_NUMERIC, saved.c_str());
}
