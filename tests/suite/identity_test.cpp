// What every deliverable reports to a host: one row per plug-in.
#include <gtest/gtest.h>

#include <string>

#include "plugin_under_test.h"
#include "vendor.h"

namespace {

// Opens each plug-in of the table and compares its effect descriptor and dispatcher answers with
// its row. The rows feed a parameterised fixture, so each becomes a test case of its own, while
// the body holds what the rows have in common, such as two inputs, two outputs and the vendor
// text. A new plug-in is covered by adding a row.
struct Identity {
    const char* library;
    const char* name;  // effect name and product string
    int32_t uniqueId;
    int32_t programs;
    int32_t params;
    int32_t initialDelay;
};

// The library and the reported name are separate columns because they can differ: DurnaVell is the
// file to load, Durna Vell the text it reports.
const Identity kSuite[] = {
    {"Tarvel", "Tarvel", 0x64776154, 5, 7, 0},
    {"Oskwin", "Oskwin", 0x5333406a, 5, 11, 0},
    {"Marovex", "Marhovex", 0x71763772, 10, 17, 25},
    {"Kelbrin", "Kelbrin", 0x68453061, 5, 8, 7},      // the look-ahead
    {"DurnaVell", "Durna Vell", 0x54616765, 10, 10, 0},
    {"Pindrel", "Pindrel", 0x53646d39, 10, 1, 0},     // the delay is not latency
};

class SuiteIdentity : public ::testing::TestWithParam<Identity> {};

}  // namespace

TEST_P(SuiteIdentity, DescriptorTextsAndFrameworkDefaults) {
    const Identity& id = GetParam();
    auto fx = openPlugin(id.library);
    // Ends the test on a failed open, since the next line dereferences the instance.
    ASSERT_TRUE(fx);
    const AEffect* e = fx->effect();
    EXPECT_EQ(e->magic, kEffectMagic);
    EXPECT_EQ(e->uniqueID, id.uniqueId);
    EXPECT_EQ(e->numPrograms, id.programs);
    EXPECT_EQ(e->numParams, id.params);
    EXPECT_EQ(e->numInputs, 2);
    EXPECT_EQ(e->numOutputs, 2);
    // Compares the whole word instead of masking bits, so one extra flag fails too.
    EXPECT_EQ(e->flags, effFlagsCanMono | effFlagsCanReplacing);
    EXPECT_EQ(e->initialDelay, id.initialDelay);
    EXPECT_EQ(e->version, 1);
    EXPECT_EQ(e->ioRatio, 1.0f);
    EXPECT_EQ(fx->dispatch(effGetPlugCategory), kPlugCategEffect);
    EXPECT_EQ(fx->effectName(), id.name);
    EXPECT_EQ(fx->productString(), id.name);
    EXPECT_EQ(fx->vendorString(), kVendorText);
    // Framework defaults every plug-in keeps.
    EXPECT_EQ(fx->dispatch(effGetVstVersion), 2300);
    EXPECT_EQ(fx->dispatch(effKeysRequired), 1);
    EXPECT_EQ(fx->dispatch(effGetVendorVersion), 0);
    EXPECT_EQ(fx->dispatch(effCanDo, 0, 0, const_cast<char*>("receiveVstMidiEvent")), 0);
    EXPECT_EQ(fx->dispatch(effIdentify), 0x4e764566);
    void* chunk = nullptr;
    EXPECT_EQ(fx->dispatch(effGetChunk, 0, 0, &chunk), 0);
    EXPECT_EQ(fx->dispatch(effGetProgram), 0);
    EXPECT_EQ(fx->dispatch(effGetNumProgramCategories), 1);
}

// The suffix of a test name may hold only letters, digits and underscores and must be unique, so
// it comes from the library column: the space in Durna Vell would be rejected.
INSTANTIATE_TEST_SUITE_P(AllPlugins, SuiteIdentity, ::testing::ValuesIn(kSuite),
                         [](const ::testing::TestParamInfo<Identity>& info) { return std::string(info.param.library); });
