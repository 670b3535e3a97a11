// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// The plug-ins' rows themselves: one set per plug-in, whole, and holding the
// plug-in to the MIDI controllers its build declares.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <utility>

#include "deliverables.h"
#include "plugin_under_test.h"
#include "product_param.h"

namespace {

TEST(CrossRows, EachPluginRegistersOneWholeSet) {
    ASSERT_FALSE(registeredDeliverables().empty());
    std::set<std::string> products;
    for (const ExpectedDeliverable& d : registeredDeliverables()) {
        SCOPED_TRACE(d.product);
        EXPECT_TRUE(products.insert(d.product).second) << "registered twice";
        EXPECT_FALSE(d.effectName.empty());
        EXPECT_FALSE(d.paramNames.empty());
        EXPECT_EQ(d.paramLabels.size(), d.paramNames.size());
        // The program tests edit program 0 and switch to program 1.
        EXPECT_GE(d.programs.size(), 2u);
        for (const ExpectedProgram& program : d.programs) EXPECT_EQ(program.values.size(), d.paramNames.size());
        for (const DisplayCase& display : d.displays)
            EXPECT_LT(static_cast<size_t>(display.index), d.paramNames.size());
        EXPECT_TRUE(d.signal.setUp && d.signal.reference) << "no signal check";
    }
}

using Controllers = ProductTest;

// The controllers the rows exercise are the ones the plug-in's body declares
// (which tests/hosts/check-midi.sh takes to real hosts), and each declared
// parameter name is the one the plug-in reports at that index.
TEST_P(Controllers, RowsAndTheBuildDeclareTheSameControllers) {
    std::set<std::pair<int, int32_t>> declared, exercised;
    auto plugin = openPlugin(GetParam());
    ASSERT_TRUE(plugin);
    for (const DeclaredController& c : declaredControllers()) {
        if (c.product != GetParam()) continue;
        declared.insert({c.controller, c.index});
        EXPECT_EQ(plugin->paramName(c.index), c.paramName) << "controller " << c.controller;
    }
    for (const ControllerCase& c : deliverable().controllers) exercised.insert({c.controller, c.index});
    EXPECT_EQ(declared, exercised) << "the body's controllers and the rows' controllers differ";
}

INSTANTIATE_BUILT_PRODUCTS(Controllers);

}  // namespace
