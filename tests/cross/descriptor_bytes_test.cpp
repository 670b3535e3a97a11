// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// The descriptor as a host of either pointer width reads it: raw bytes at
// fixed offsets (144-byte record with 4-byte pointers, 192 bytes with 8-byte
// pointers), not through our own structure definition.
#include <gtest/gtest.h>

#include <cstring>

#include "deliverables.h"
#include "plugin_under_test.h"
#include "product_param.h"

namespace {

enum class Kind { Int32, Float32, Pointer, NonNullPointer };

struct Field {
    const char* name;
    size_t offset32;
    size_t offset64;
    Kind kind;
};

// Offsets of the published record layout for each pointer width.
const Field kFields[] = {
    {"magic", 0, 0, Kind::Int32},
    {"dispatcher", 4, 8, Kind::NonNullPointer},
    {"process", 8, 16, Kind::NonNullPointer},
    {"setParameter", 12, 24, Kind::NonNullPointer},
    {"getParameter", 16, 32, Kind::NonNullPointer},
    {"numPrograms", 20, 40, Kind::Int32},
    {"numParams", 24, 44, Kind::Int32},
    {"numInputs", 28, 48, Kind::Int32},
    {"numOutputs", 32, 52, Kind::Int32},
    {"flags", 36, 56, Kind::Int32},
    {"resvd1", 40, 64, Kind::Pointer},
    {"resvd2", 44, 72, Kind::Pointer},
    {"initialDelay", 48, 80, Kind::Int32},
    {"realQualities", 52, 84, Kind::Int32},
    {"offQualities", 56, 88, Kind::Int32},
    {"ioRatio", 60, 92, Kind::Float32},
    {"object", 64, 96, Kind::NonNullPointer},
    {"user", 68, 104, Kind::Pointer},
    {"uniqueID", 72, 112, Kind::Int32},
    {"version", 76, 116, Kind::Int32},
    {"processReplacing", 80, 120, Kind::NonNullPointer},
};

constexpr bool kWide = sizeof(void*) == 8;
constexpr size_t kRecordSize = kWide ? 192 : 144;
// Past processReplacing everything is reserved and zero.
constexpr size_t kReservedFrom = kWide ? 128 : 84;

const unsigned char* bytesOf(const PluginInstance& plugin) {
    return reinterpret_cast<const unsigned char*>(plugin.effect());
}

int32_t int32At(const unsigned char* record, size_t offset) {
    int32_t value;
    std::memcpy(&value, record + offset, sizeof value);
    return value;
}

uintptr_t pointerAt(const unsigned char* record, size_t offset) {
    uintptr_t value;
    std::memcpy(&value, record + offset, sizeof value);
    return value;
}

int64_t expectedInt(const ExpectedDeliverable& expected, const std::string& field) {
    if (field == "magic") return 0x56737450;
    if (field == "numPrograms") return static_cast<int64_t>(expected.programs.size());
    if (field == "numParams") return static_cast<int64_t>(expected.paramNames.size());
    if (field == "numInputs" || field == "numOutputs") return 2;
    if (field == "flags") return 0x18;
    if (field == "initialDelay") return expected.initialDelay;
    if (field == "uniqueID") return expected.uniqueId;
    if (field == "version") return 1;
    return 0;  // realQualities, offQualities
}

using DescriptorBytes = ProductTest;

TEST_P(DescriptorBytes, EveryFieldAtItsOffset) {
    const ExpectedDeliverable& expected = deliverable();
    auto plugin = openPlugin(expected.product);
    ASSERT_TRUE(plugin);
    const unsigned char* record = bytesOf(*plugin);
    for (const Field& field : kFields) {
        SCOPED_TRACE(field.name);
        const size_t offset = kWide ? field.offset64 : field.offset32;
        switch (field.kind) {
            case Kind::Int32: EXPECT_EQ(int32At(record, offset), expectedInt(expected, field.name)); break;
            case Kind::Float32: {
                float ratio;
                std::memcpy(&ratio, record + offset, sizeof ratio);
                EXPECT_EQ(ratio, 1.0f);
                break;
            }
            case Kind::Pointer: EXPECT_EQ(pointerAt(record, offset), 0u); break;
            case Kind::NonNullPointer: EXPECT_NE(pointerAt(record, offset), 0u); break;
        }
    }
    for (size_t offset = kReservedFrom; offset < kRecordSize; ++offset)
        EXPECT_EQ(record[offset], 0) << "reserved byte " << offset;
}

// A host calls through the pointers it reads at those offsets.
TEST_P(DescriptorBytes, FunctionPointersAtTheirOffsetsDriveTheInstance) {
    const ExpectedDeliverable& expected = deliverable();
    auto plugin = startPlugin(expected.product);
    ASSERT_TRUE(plugin);
    AEffect* effect = plugin->effect();
    const unsigned char* record = bytesOf(*plugin);
    auto dispatcher = reinterpret_cast<AEffectDispatcherProc>(pointerAt(record, kWide ? 8 : 4));
    auto setParameter = reinterpret_cast<AEffectSetParameterProc>(pointerAt(record, kWide ? 24 : 12));
    auto getParameter = reinterpret_cast<AEffectGetParameterProc>(pointerAt(record, kWide ? 32 : 16));
    auto replacing = reinterpret_cast<AEffectProcessProc>(pointerAt(record, kWide ? 120 : 80));

    EXPECT_EQ(dispatcher(effect, effGetVstVersion, 0, 0, nullptr, 0.0f), 2300);
    EXPECT_EQ(dispatcher(effect, effGetPlugCategory, 0, 0, nullptr, 0.0f), kPlugCategEffect);
    char name[kEffectNameSize + 8] = {};
    EXPECT_EQ(dispatcher(effect, effGetEffectName, 0, 0, name, 0.0f), 1);
    EXPECT_EQ(std::string(name), expected.effectName);

    // A float crosses in both directions (on 32-bit x86 the result comes
    // back in an x87 register, an easy place for a calling-convention slip).
    const int32_t last = static_cast<int32_t>(expected.paramNames.size()) - 1;
    setParameter(effect, last, 0.375f);
    EXPECT_EQ(getParameter(effect, last), 0.375f);

    float left[3] = {0.0f, 0.0f, 0.0f}, right[3] = {0.0f, 0.0f, 0.0f};
    float outLeft[3] = {9.0f, 9.0f, 9.0f}, outRight[3] = {9.0f, 9.0f, 9.0f};
    float* inputs[2] = {left, right};
    float* outputs[2] = {outLeft, outRight};
    replacing(effect, inputs, outputs, 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(outLeft[i], 0.0f);  // silence in, silence out
        EXPECT_EQ(outRight[i], 0.0f);
    }
}

INSTANTIATE_BUILT_PRODUCTS(DescriptorBytes);

}  // namespace
