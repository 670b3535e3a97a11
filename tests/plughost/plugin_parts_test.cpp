// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// Each plug-in's own parts of plughost (its plot, its demo showcase) register
// themselves from the plug-in's folder; plughost finds them through the
// plug-in list and orders them by the suite's listing order. The test
// fixtures' parts (tests/plugins/) are linked into these tests only.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "plughost_run.h"
#include "plugin_locator.h"
#include "plugin_under_test.h"
#include "signals.h"
#include "suite_listing.h"
#include "suite_plots.h"
#include "suite_showcases.h"
#include "text_case.h"

namespace {

// The plug-ins built as test fixtures (tests/plugins/), in build order.
std::vector<std::string> fixturePlugins() {
    std::vector<std::string> names;
    std::stringstream list(SUITE_FIXTURE_PLUGINS);
    for (std::string name; std::getline(list, name, ',');)
        if (!name.empty()) names.push_back(name);
    return names;
}

bool isOurs(const std::string& product) {
    return std::find(suitePlugins().begin(), suitePlugins().end(), product) != suitePlugins().end();
}

TEST(PlughostPluginParts, EveryPluginHasAListingPlaceOfItsOwn) {
    const std::vector<std::string>& plugins = suitePlugins();
    ASSERT_FALSE(plugins.empty());
    std::set<size_t> places;
    for (const std::string& product : plugins) {
        const size_t place = listingPosition(product);
        EXPECT_LT(place, plugins.size()) << product;
        EXPECT_EQ(listingPosition(lowerCase(product)), place) << product << ": names match in any case";
        places.insert(place);
    }
    EXPECT_EQ(places.size(), plugins.size()) << "two plug-ins share a place";
    EXPECT_EQ(listingPosition("NoSuchPlugin"), plugins.size());
}

TEST(PlughostPluginParts, RegistriesReadInListingOrderWhateverTheRegistrationOrder) {
    struct Entry {
        std::string product;
    };
    // Ours from last to first, each with a stranger before it: strangers go
    // after ours, in the order they came.
    std::vector<Entry> entries;
    std::vector<std::string> strangers;
    for (auto product = suitePlugins().rbegin(); product != suitePlugins().rend(); ++product) {
        strangers.push_back("Stranger" + std::to_string(strangers.size()));
        insertInListingOrder(entries, Entry{strangers.back()});
        insertInListingOrder(entries, Entry{*product});
    }
    ASSERT_EQ(entries.size(), 2 * suitePlugins().size());
    for (size_t i = 0; i < entries.size(); ++i) {
        if (i < suitePlugins().size())
            EXPECT_EQ(listingPosition(entries[i].product), i) << entries[i].product;
        else
            EXPECT_EQ(entries[i].product, strangers[i - suitePlugins().size()]);
    }
}

TEST(PlughostPluginParts, EachPluginHasOneShowcaseAndEveryPlotIsOfOneOfOurs) {
    std::vector<std::string> showcased;
    for (const Showcase& showcase : suiteShowcases()) {
        showcased.push_back(showcase.product);
        EXPECT_FALSE(showcase.purpose.empty()) << showcase.product;
    }
    std::vector<std::string> listed = suitePlugins();
    std::sort(listed.begin(), listed.end(),
              [](const std::string& a, const std::string& b) { return listingPosition(a) < listingPosition(b); });
    // The fixtures are not in plughost's list: theirs come after ours.
    for (const std::string& fixture : fixturePlugins()) listed.push_back(fixture);
    EXPECT_EQ(showcased, listed) << "one showcase per plug-in, in listing order";

    ASSERT_FALSE(suitePlots().empty());
    for (const SuitePlot& plot : suitePlots()) {
        EXPECT_TRUE(isOurs(plot.product)) << plot.product << " is not in the plug-in list";
        EXPECT_NE(plot.draw, nullptr) << plot.product;
    }
    for (size_t i = 1; i < suitePlots().size(); ++i)
        EXPECT_LT(listingPosition(suitePlots()[i - 1].product), listingPosition(suitePlots()[i].product));
}

TEST(PlughostPluginParts, PlotHelpNamesEveryRegisteredPlot) {
    const RunResult run = runPlughost({"plot", "--help"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const size_t only = run.out.find("--only");
    ASSERT_NE(only, std::string::npos) << run.out;
    const std::string onlyLine = run.out.substr(only, run.out.find('\n', only) - only);
    for (const SuitePlot& plot : suitePlots()) {
        EXPECT_NE(run.out.find(plot.product + "'s " + plot.shows), std::string::npos) << run.out;
        EXPECT_NE(onlyLine.find(plot.product), std::string::npos) << onlyLine;
    }
}

// `plot --only <name>` (in any case) draws that plug-in's figure and nothing
// else; its files carry the plug-in's name.
TEST(PlughostPluginParts, EachRegisteredPlotIsDrawnAloneByItsName) {
    int drawn = 0;
    for (const SuitePlot& plot : suitePlots()) {
        if (!std::filesystem::exists(pluginPath(plot.product))) continue;
        ++drawn;
        ScratchDir dir;
        const std::string lower = lowerCase(plot.product);
        const RunResult run = runPlughost({"plot", dir.path, "--only", lower});
        ASSERT_EQ(run.exitCode, 0) << plot.product << ": " << run.err;
        const std::vector<std::string> files = dir.entries();
        ASSERT_FALSE(files.empty()) << plot.product;
        bool png = false;
        for (const std::string& name : files) {
            EXPECT_EQ(name.rfind(lower + "-", 0), 0u) << plot.product << " wrote " << name;
            EXPECT_NE(run.out.find("wrote " + dir.file(name) + "\n"), std::string::npos) << run.out;
            if (name.size() > 4 && name.compare(name.size() - 4, 4, ".png") == 0) {
                png = true;
                EXPECT_TRUE(isPng(dir.file(name))) << name;
            }
        }
        EXPECT_TRUE(png) << plot.product << " wrote no PNG";
        EXPECT_EQ(lineCount(run.out), static_cast<int>(files.size())) << run.out;
    }
    EXPECT_GT(drawn, 0);
}

// A fixture's showcase, registered from its own folder and nowhere else,
// renders through plughost as the demo renders it: its program and settings
// are ones the plug-in takes. Example's: sides swapped, times 2 x 0.25.
TEST(PlughostPluginParts, AFixtureShowcaseRendersThroughPlughost) {
    const std::vector<std::string> fixtures = fixturePlugins();
    if (std::find(fixtures.begin(), fixtures.end(), "Example") == fixtures.end()) GTEST_SKIP() << "no Example";
    EXPECT_FALSE(isOurs("Example")) << "a test fixture is in plughost's plug-in list";
    const auto found = std::find_if(suiteShowcases().begin(), suiteShowcases().end(),
                                    [](const Showcase& s) { return s.product == "Example"; });
    ASSERT_NE(found, suiteShowcases().end());
    ScratchDir dir;
    const StereoBuffer input(noise(2000, 3, 0.5f), noise(2000, 4, 0.5f));
    writeTestWav(dir.file("in.wav"), input, 44100);
    std::vector<std::string> args = {
        "render", pluginPath("Example"), dir.file("in.wav"), dir.file("out.wav"), "--format", "float"};
    for (const std::string& program : found->programs) args.insert(args.end(), {"--program", program});
    for (const std::string& setting : found->settings) args.insert(args.end(), {"--set", setting});
    const RunResult run = runPlughost(args);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const StereoBuffer out = readTestWav(dir.file("out.wav")).audio;
    ASSERT_EQ(out.frames(), input.frames());
    for (size_t i = 0; i < input.frames(); ++i) {
        ASSERT_EQ(out.left[i], 0.5f * input.right[i]) << i;
        ASSERT_EQ(out.right[i], 0.5f * input.left[i]) << i;
    }
}

}  // namespace
