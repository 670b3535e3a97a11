// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// A plug-in from a Debian package (zam-plugins, installed by
// scripts/install-deps.sh): info lists its parameters, render changes the
// signal as its settings say, bench times it.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "plughost_run.h"
#include "plugin_instance.h"
#include "plugin_library.h"
#include "value_search.h"

namespace {

const char* const kCompressor = "/usr/lib/vst/ZamComp-vst.so";

std::unique_ptr<PluginLibrary> loadCompressor() {
    std::string error;
    auto library = PluginLibrary::load(kCompressor, error);
    EXPECT_TRUE(library) << error << " (install the zam-plugins package)";
    return library;
}

TEST(PlughostThirdParty, InfoListsTheParametersTheLibraryReports) {
    ASSERT_TRUE(std::filesystem::exists(kCompressor)) << kCompressor << " missing: install zam-plugins";
    const RunResult run = runPlughost({"info", kCompressor});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    auto library = loadCompressor();
    ASSERT_TRUE(library);
    auto direct = PluginInstance::create(*library);
    ASSERT_TRUE(direct);
    ASSERT_GT(direct->effect()->numParams, 3);
    EXPECT_NE(run.out.find("parameters (" + std::to_string(direct->effect()->numParams) + ")"), std::string::npos);
    for (int i = 0; i < direct->effect()->numParams; ++i)
        EXPECT_NE(run.out.find(direct->paramName(i)), std::string::npos) << direct->paramName(i) << "\n" << run.out;
    EXPECT_NE(run.out.find("note:         the plug-in has 1 output: it feeds both sides"), std::string::npos)
        << run.out;
}

TEST(PlughostThirdParty, RenderGainFollowsTheMakeupTheDisplayShows) {
    // With the threshold at its top the compressor leaves a quiet sine alone,
    // so the output is the input times the make-up gain its display names.
    ASSERT_TRUE(std::filesystem::exists(kCompressor)) << kCompressor << " missing: install zam-plugins";
    auto library = loadCompressor();
    ASSERT_TRUE(library);
    auto probe = PluginInstance::create(*library);
    ASSERT_TRUE(probe);
    probe->start(44100.0f, 512);  // it shows values only once open
    const int makeup = 5;
    ASSERT_EQ(probe->paramName(makeup), "Makeup");

    const size_t frames = 44100;
    StereoBuffer in(frames);
    for (size_t i = 0; i < frames; ++i)
        in.left[i] = in.right[i] = static_cast<float>(0.1 * std::sin(2 * M_PI * 440.0 * i / 44100.0));
    for (float value : {0.0f, 0.2f, 0.5f}) {
        probe->setParameter(makeup, value);
        const double gainDb = displayedNumber(probe->paramDisplay(makeup));
        ASSERT_TRUE(std::isfinite(gainDb)) << probe->paramDisplay(makeup);
        ScratchDir dir;
        writeTestWav(dir.file("in.wav"), in, 44100);
        const RunResult run = runPlughost({"render", kCompressor, dir.file("in.wav"), dir.file("out.wav"), "--set",
                                           "Threshold=1", "--set", "Makeup=" + std::to_string(value)});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        const WavData out = readTestWav(dir.file("out.wav"));
        ASSERT_EQ(out.audio.frames(), frames);
        double inSum = 0, outSum = 0;
        for (size_t i = frames / 2; i < frames; ++i) {  // after any settling
            inSum += double(in.left[i]) * in.left[i];
            outSum += double(out.audio.left[i]) * out.audio.left[i];
            ASSERT_EQ(out.audio.left[i], out.audio.right[i]) << "the one output feeds both sides";
        }
        EXPECT_NEAR(10 * std::log10(outSum / inSum), gainDb, 0.1) << "Makeup " << value;
    }
}

TEST(PlughostThirdParty, BenchTimesItAndSeesTheChange) {
    ASSERT_TRUE(std::filesystem::exists(kCompressor)) << kCompressor << " missing: install zam-plugins";
    const RunResult run =
        runPlughost({"bench", kCompressor, "--seconds", "0.2", "--passes", "2", "--set", "Makeup=0.5"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find("ZamComp-vst.so"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("differs (largest"), std::string::npos) << run.out;
}

}  // namespace
