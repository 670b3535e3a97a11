// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// The control inputs a run compares, for every port count a body may have
// and with the host's values side by side or each in a place of its own: a
// run sees a change at any one port, and sees none where nothing changed.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <utility>
#include <vector>

#include "displays.h"
#include "lv2_control_inputs.h"

namespace {

const ParameterInfo kRow = {"Value", "%", storedValue, displayPercent, share("value")};

template <size_t... I>
std::array<ParameterInfo, sizeof...(I)> copiesOfTheRow(std::index_sequence<I...>) {
    return {((void)I, kRow)...};
}
const auto kRows = copiesOfTheRow(std::make_index_sequence<kMaxParameters>());

template <size_t... I>
ProgramValues<sizeof...(I)> halves(std::index_sequence<I...>) {
    return ProgramValues<sizeof...(I)>(((void)I, 0.5f)...);
}
const auto kHalves = halves(std::make_index_sequence<kMaxParameters>());
const FactoryProgramOf<kMaxParameters> kPrograms[] = {{"Halves", kHalves}};

// The first `count` rows, all alike.
EffectInfo infoOf(int32_t count) {
    return {
        "Ports", {"ports", 0x506f7274, EffectCategory::Filter}, 0, kRows.data(), count, FactoryPrograms::of(kPrograms),
        1};
}

class PortsBody : public EffectBody {
public:
    explicit PortsBody(int32_t count) : EffectBody(infoOf(count)) {}

protected:
    void applyParameter(int32_t, float) override {}
    void resetEngines() override {}
    void renderRun(const float*, const float*, float*, float*, int32_t) override {}
};

// The run runFor chooses, asking only whether changes wait.
template <class Layout, uint32_t Count>
struct Probe {
    static bool run(const Lv2ControlInputs& ports) { return ports.changesWaiting<Layout, Count>(); }
};

struct Case {
    uint32_t ports;
    bool sideBySide;  // the host's values one after the other, else apart
};

class Lv2ControlInputsCompare : public ::testing::TestWithParam<Case> {};

TEST_P(Lv2ControlInputsCompare, ARunSeesAChangeAtEveryPortAndOnlyThen) {
    const Case c = GetParam();
    PortsBody body(static_cast<int32_t>(c.ports));
    Lv2ControlInputs ports(c.ports);
    // Apart: every other float of a longer array, so no two ports adjoin.
    const uint32_t stride = c.sideBySide ? 1 : 2;
    std::vector<float> host(c.ports * stride + 1, 0.5f);
    for (uint32_t i = 0; i < c.ports; ++i) ports.connect(i, &host[i * stride]);
    const auto changesWaiting = [&] { return ports.runFor<Probe>()(ports); };

    ASSERT_TRUE(changesWaiting()) << "the first values wait to be applied";
    ports.applyChanges(body);
    EXPECT_FALSE(changesWaiting());
    for (uint32_t k = 0; k < c.ports; ++k) {
        const float value = 0.25f + static_cast<float>(k) / 128.0f;  // never the 0.5 it was
        host[k * stride] = value;
        ASSERT_TRUE(changesWaiting()) << "port " << k;
        ports.applyChanges(body);
        EXPECT_FALSE(changesWaiting()) << "port " << k;
        EXPECT_EQ(body.value(static_cast<int32_t>(k)),
                  valueOfPort(body.row(static_cast<int32_t>(k)), value, body.rate()))
            << "port " << k;
    }
    // The float between two ports apart is none of theirs.
    if (!c.sideBySide) {
        host[1] = 0.875f;
        EXPECT_FALSE(changesWaiting());
    }
    // A port disconnected reads what it last applied.
    ports.connect(0, nullptr);
    host[0] = 0.0f;
    EXPECT_FALSE(changesWaiting());
    // And the value it finds when connected again applies.
    ports.connect(0, &host[0]);
    EXPECT_TRUE(changesWaiting());
}

// Counts below, at and beyond four (the side-by-side compare's width), not
// a multiple of it, the largest unrolled and the ones beyond, to the most.
std::vector<Case> cases() {
    std::vector<Case> all;
    for (uint32_t n : {1u, 2u, 3u, 4u, 5u, 7u, 8u, 11u, 17u, 23u, 24u, 25u, 31u, 32u}) {
        all.push_back({n, true});
        all.push_back({n, false});
    }
    return all;
}

INSTANTIATE_TEST_SUITE_P(Lv2, Lv2ControlInputsCompare, ::testing::ValuesIn(cases()),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             return std::to_string(info.param.ports) + (info.param.sideBySide ? "SideBySide" : "Apart");
                         });

}  // namespace
