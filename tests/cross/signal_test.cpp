// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// One signal check per plug-in, each against its description's formula for a
// setting where the output is a fixed gain or mix of the (delayed) input,
// computed here in double precision.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>

#include "plugin_under_test.h"
#include "product_param.h"
#include "signals.h"

namespace {

struct Expected {
    std::vector<double> left;
    std::vector<double> right;
};

struct SignalCheck {
    std::function<void(PluginInstance&)> setUp;
    std::function<Expected(const std::vector<float>& left, const std::vector<float>& right)> reference;
    double tolerance;  // absolute, for inputs within +-0.5
};

// Out[i] = gain x in[i - frames], both channels.
Expected scaledAndDelayed(const std::vector<float>& l, const std::vector<float>& r, double gain, size_t frames) {
    Expected e{std::vector<double>(l.size(), 0.0), std::vector<double>(r.size(), 0.0)};
    for (size_t i = frames; i < l.size(); ++i) {
        e.left[i] = gain * l[i - frames];
        e.right[i] = gain * r[i - frames];
    }
    return e;
}

const std::map<std::string, SignalCheck>& checks() {
    static const std::map<std::string, SignalCheck> table = {
        // Mix 0: the input times Input times 2 x Output, whatever the filter does.
        {"Tarvel",
         {[](PluginInstance& p) {
              p.setParameter(0, 0.3f);  // some other response than the factory one
              p.setParameter(4, 0.0f);
              p.setParameter(5, 0.7f);
              p.setParameter(6, 0.3f);
          },
          [](const std::vector<float>& l, const std::vector<float>& r) {
              return scaledAndDelayed(l, r, 0.7 * 2.0 * 0.3, 0);
          },
          1e-6}},
        // "  Mix->" 0: the LFOs have no effect, the output is the input times 2 x "->Output->".
        {"Oskwin",
         {[](PluginInstance& p) {
              p.setParameter(9, 0.0f);
              p.setParameter(10, 0.35f);
          },
          [](const std::vector<float>& l, const std::vector<float>& r) {
              return scaledAndDelayed(l, r, 2.0 * 0.35, 0);
          },
          1e-6}},
        // Both bands dry, no voices: low + (delayed - low) is the input 25 frames late.
        {"Marovex",
         {[](PluginInstance& p) {
              for (int32_t wet : {7, 15}) p.setParameter(wet, 0.0f);
              for (int32_t dry : {8, 16}) p.setParameter(dry, 1.0f);
          },
          [](const std::vector<float>& l, const std::vector<float>& r) { return scaledAndDelayed(l, r, 1.0, 25); },
          1e-5}},
        // Factory program (ratio 1:1) with OutputGain 0.25: 10^(3 x -0.25), seven frames late.
        {"Kelbrin",
         {[](PluginInstance& p) { p.setParameter(7, 0.25f); },
          [](const std::vector<float>& l, const std::vector<float>& r) {
              return scaledAndDelayed(l, r, std::pow(10.0, -0.75), 7);
          },
          1e-5}},
        // Program "Init": left = 1.2 L - 0.4 R, right = 1.2 R - 0.4 L.
        {"DurnaVell",
         {[](PluginInstance& p) { p.setProgram(0); },
          [](const std::vector<float>& l, const std::vector<float>& r) {
              Expected e{std::vector<double>(l.size()), std::vector<double>(r.size())};
              for (size_t i = 0; i < l.size(); ++i) {
                  e.left[i] = 1.2 * l[i] - 0.4 * r[i];
                  e.right[i] = 1.2 * r[i] - 0.4 * l[i];
              }
              return e;
          },
          1e-5}},
        // Delay 0.5: trunc(0.5 x 127) = 63 frames, samples moved unchanged.
        {"Pindrel",
         {[](PluginInstance& p) { p.setParameter(0, 0.5f); },
          [](const std::vector<float>& l, const std::vector<float>& r) { return scaledAndDelayed(l, r, 1.0, 63); },
          0.0}},
    };
    return table;
}

using Signal = ProductTest;

TEST_P(Signal, MatchesTheFormula) {
    auto found = checks().find(GetParam());
    ASSERT_NE(found, checks().end()) << GetParam() << " has no signal check";
    const SignalCheck& check = found->second;
    auto plugin = startPlugin(GetParam(), 44100.0f, 256);
    ASSERT_TRUE(plugin);
    check.setUp(*plugin);

    const size_t frames = 1500;
    const StereoBuffer input(noise(frames, 17, 0.5f), noise(frames, 29, 0.5f));
    const Expected expected = check.reference(input.left, input.right);
    // Blocks of an odd size, so block edges fall everywhere.
    const StereoBuffer output = plugin->render(input, 97);
    ASSERT_EQ(output.frames(), frames);
    size_t mismatches = 0;
    for (size_t i = 0; i < frames; ++i) {
        const bool leftOk = std::fabs(output.left[i] - expected.left[i]) <= check.tolerance;
        const bool rightOk = std::fabs(output.right[i] - expected.right[i]) <= check.tolerance;
        if ((!leftOk || !rightOk) && mismatches++ < 5)
            ADD_FAILURE() << "frame " << i << ": got " << output.left[i] << ", " << output.right[i] << " expected "
                          << expected.left[i] << ", " << expected.right[i];
    }
    EXPECT_EQ(mismatches, 0u);
}

INSTANTIATE_BUILT_PRODUCTS(Signal);

}  // namespace
