// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// The state a host saves with its session: loaded into a fresh instance it
// gives every value back and the same samples; truncated, foreign and
// future states are refused and leave the instance as it was.
#include <gtest/gtest.h>

#include "clap_test_support.h"

namespace {

std::vector<double> valuesOf(const ClapInstance& plugin) {
    std::vector<double> values;
    for (uint32_t i = 0; i < plugin.paramCount(); ++i) {
        clap_param_info_t info{};
        double value = 0.0;
        EXPECT_TRUE(plugin.paramInfo(i, info) && plugin.paramValue(info.id, value));
        values.push_back(value);
    }
    return values;
}

Stereo renderActive(ClapInstance& plugin, const Stereo& input) {
    Stereo out;
    EXPECT_TRUE(plugin.activate(48000.0, 1, 512));
    plugin.render(input.left, input.right, out.left, out.right, 512, false);
    plugin.deactivate();
    return out;
}

}  // namespace

class ClapState : public ::testing::TestWithParam<std::string> {};

TEST_P(ClapState, SavedStateLoadsIntoAFreshInstanceAndRendersTheSame) {
    const std::string product = GetParam();
    ClapHost host;
    const Stereo input = testSignal(2048, 21);
    ClapInstance saved(host, clapLibrary(product));
    saved.flush(valueEvents(settingsToCompare(product).back()));
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(saved.saveState(bytes));  // inactive
    std::vector<uint8_t> whileActive;
    ASSERT_TRUE(saved.activate(48000.0));
    ASSERT_TRUE(saved.saveState(whileActive));
    saved.deactivate();
    EXPECT_EQ(bytes, whileActive);

    for (size_t chunk : {size_t(1), size_t(3), size_t(4096)}) {
        ClapInstance loaded(host, clapLibrary(product));
        const int rescansBefore = host.rescans();
        ASSERT_TRUE(loaded.loadState(bytes, chunk)) << "read " << chunk << " bytes at a time";
        EXPECT_EQ(valuesOf(loaded), valuesOf(saved));
        EXPECT_GT(host.rescans(), rescansBefore);  // the host hears the values changed
        EXPECT_TRUE(sameBits(renderActive(loaded, input), renderActive(saved, input)));
    }
    EXPECT_EQ(host.wrongThreadCalls(), 0);
}

TEST_P(ClapState, TruncatedForeignAndFutureStatesAreRefusedWithTheInstanceAsItWas) {
    const std::string product = GetParam();
    ClapHost host;
    ClapInstance plugin(host, clapLibrary(product));
    plugin.flush(valueEvents(settingsToCompare(product).back()));
    std::vector<uint8_t> good;
    ASSERT_TRUE(plugin.saveState(good));
    std::vector<std::vector<uint8_t>> bad;
    for (size_t n = 0; n < good.size(); n += 1 + n / 8) bad.emplace_back(good.begin(), good.begin() + n);
    std::vector<uint8_t> future = good;
    future[4] = 2;  // the layout version, little-endian after the 4-byte mark
    bad.push_back(future);
    std::vector<uint8_t> longer = good;
    longer.push_back(0);
    bad.push_back(longer);
    bad.push_back(std::vector<uint8_t>(100000, 0x46));
    const std::string other = product == "Tarvel" ? "Pindrel" : "Tarvel";
    ClapInstance foreign(host, clapLibrary(other));
    std::vector<uint8_t> foreignState;
    ASSERT_TRUE(foreign.saveState(foreignState));
    bad.push_back(foreignState);

    // The instance under test holds other values than the bad states name.
    ClapInstance target(host, clapLibrary(product));
    Settings mine(settingsToCompare(product).front().size(), 0.25f);
    target.flush(valueEvents(mine));
    const std::vector<double> before = valuesOf(target);
    const Stereo input = testSignal(1024, 2);
    ClapInstance twin(host, clapLibrary(product));
    twin.flush(valueEvents(mine));
    for (const auto& bytes : bad) {
        EXPECT_FALSE(target.loadState(bytes)) << bytes.size() << " bytes";
        ASSERT_EQ(valuesOf(target), before);
    }
    EXPECT_TRUE(sameBits(renderActive(target, input), renderActive(twin, input)));
    EXPECT_TRUE(target.loadState(good));  // and the good one still loads
}

INSTANTIATE_TEST_SUITE_P(Clap, ClapState, ::testing::ValuesIn(clapProducts()),
                         [](const auto& info) { return info.param; });
