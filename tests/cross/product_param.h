// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// Test suites run once per built plug-in, named Cross/<Suite>.<Test>/<Product>.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "deliverables.h"

class ProductTest : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        expected = findDeliverable(GetParam());
        ASSERT_NE(expected, nullptr)
            << GetParam() << " is built but registers no rows (tests/<name>/<name>_cross_rows.cpp, add_cross_rows)";
    }
    const ExpectedDeliverable& deliverable() const { return *expected; }

private:
    const ExpectedDeliverable* expected = nullptr;
};

#define INSTANTIATE_BUILT_PRODUCTS(suite)                                       \
    GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(suite);                       \
    INSTANTIATE_TEST_SUITE_P(Cross, suite, ::testing::ValuesIn(builtPlugins()), \
                             [](const ::testing::TestParamInfo<std::string>& info) { return info.param; })
