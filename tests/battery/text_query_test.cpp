// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// Every text query, for indices inside and outside the tables, on host
// buffers pre-filled with a sentinel: nothing is written past the text's
// capacity, nor anything at all where there is no text.
#include <gtest/gtest.h>

#include <cstring>
#include <limits>

#include "battery_support.h"
#include "plugin_under_test.h"

namespace {

// Gives each query its own sentinel-filled buffer, lets the plug-in write into it, and then works
// out from the surviving bytes how far the write went. The tests walk parameter and program
// indices from just below the table to a little past its end, then try extreme values. The program
// tests also select and rename programs, so the order of their calls matters: a name is read as
// the current one only after its program has been selected.
constexpr unsigned char kSentinel = 0xA5;
// This must stay larger than every capacity tested, so that a moderate overrun lands inside the
// buffer, where it can be seen, and textWithin never searches past the end.
constexpr size_t kBufferSize = 512;

struct SentinelBuffer {
    char bytes[kBufferSize];
    SentinelBuffer() { std::memset(bytes, kSentinel, sizeof bytes); }
    bool untouched() const { return untouchedFrom(0); }
    bool untouchedFrom(size_t first) const {
        // The cast matters where char is signed: the stored byte 0xA5 then reads as -91 and would
        // never equal 165.
        for (size_t i = first; i < kBufferSize; ++i)
            if (static_cast<unsigned char>(bytes[i]) != kSentinel) return false;
        return true;
    }
    // A NUL-terminated text within `capacity` bytes and nothing after it.
    bool textWithin(size_t capacity) const {
        // For a capacity of 24 the NUL must be among bytes 0 to 23, so the text has at most 23
        // characters, and bytes 24 to 511 must still be sentinels. Bytes between the NUL and the
        // capacity may hold anything, which allows for padding.
        return std::memchr(bytes, '\0', capacity) != nullptr && untouchedFrom(capacity);
    }
    // The length is capped at the buffer size because an untouched buffer has no NUL. It then
    // yields 512 sentinel characters, not an empty string, so a non-empty text proves something
    // only together with textWithin.
    std::string text() const { return std::string(bytes, strnlen(bytes, kBufferSize)); }
};

class TextQueries : public ::testing::TestWithParam<PluginFacts> {
protected:
    const std::string& product() const { return GetParam().product; }
};

// Asks one parameter text and checks what was written.
void checkParameterText(PluginInstance& fx, int32_t opcode, int32_t index, const char* outsideLabel,
                        const std::string& context) {
    const int32_t numParams = fx.effect()->numParams;
    const bool inTable = index >= 0 && index < numParams;
    SentinelBuffer buffer;
    fx.dispatch(opcode, index, 0, buffer.bytes);
    SCOPED_TRACE(context + ", opcode " + std::to_string(opcode) + ", index " + std::to_string(index));
    if (inTable) {
        // A label is the one text a parameter in the table may lack: it can be left unwritten or
        // be empty. Names and displays must be written and must not be empty.
        if (opcode == effGetParamLabel && buffer.untouched()) return;  // "label left untouched"
        ASSERT_TRUE(buffer.textWithin(kParamTextSize)) << "wrote past " << kParamTextSize << " bytes";
        if (opcode != effGetParamLabel) {
            EXPECT_FALSE(buffer.text().empty());
        }
    } else if (opcode == effGetParamLabel && outsideLabel != nullptr) {
        // Only labels can have a text outside the table, and only if the plug-in's row gives one.
        // With a null outsideLabel the query falls through to the branch that demands an untouched
        // buffer.
        ASSERT_TRUE(buffer.textWithin(kParamTextSize));
        EXPECT_EQ(buffer.text(), outsideLabel);
    } else {
        EXPECT_TRUE(buffer.untouched()) << "wrote \"" << buffer.text().substr(0, 40) << "\" for an index without text";
    }
}

}  // namespace

TEST_P(TextQueries, ParameterTextsForEveryIndex) {
    auto fx = startPlugin(product(), 44100.0f, 512);
    ASSERT_TRUE(fx);
    const int32_t numParams = fx->effect()->numParams;
    // Seven indices lie outside the table: -1 and the six from numParams to numParams + 5.
    for (int32_t index = -1; index <= numParams + 5; ++index)
        for (int32_t opcode : {effGetParamName, effGetParamLabel, effGetParamDisplay})
            checkParameterText(*fx, opcode, index, GetParam().labelOutsideTable, "factory values");
    // These extremes catch index arithmetic that overflows or wraps, which indices close to the
    // table would not show.
    for (int32_t index : {INT32_MIN, INT32_MAX})
        for (int32_t opcode : {effGetParamName, effGetParamLabel, effGetParamDisplay})
            checkParameterText(*fx, opcode, index, GetParam().labelOutsideTable, "far index");
}

// Displays of every value a host can send, at the extreme rates.
TEST_P(TextQueries, DisplaysOfHostileValuesStayWithinTheirLength) {
    for (float rate : {8000.0f, 44100.0f, 384000.0f}) {
        auto fx = startPlugin(product(), rate, 512);
        ASSERT_TRUE(fx);
        const int32_t numParams = fx->effect()->numParams;
        for (float value : kHostileParameterValues) {
            // All parameters are set before any display is read, so a display that depends on
            // several of them is seen with the whole set at this value.
            for (int32_t index = 0; index < numParams; ++index) fx->setParameter(index, value);
            for (int32_t index = 0; index < numParams; ++index) {
                SentinelBuffer buffer;
                fx->dispatch(effGetParamDisplay, index, 0, buffer.bytes);
                if (buffer.untouched()) continue;  // a value without display text
                EXPECT_TRUE(buffer.textWithin(kParamTextSize))
                    << "parameter " << index << " at " << value << ", rate " << rate;
            }
        }
    }
}

TEST_P(TextQueries, ProgramTextsForEveryIndex) {
    auto fx = startPlugin(product(), 44100.0f, 512);
    ASSERT_TRUE(fx);
    const int32_t numPrograms = fx->effect()->numPrograms;
    for (int32_t program = -1; program <= numPrograms + 5; ++program) {
        SCOPED_TRACE("program " + std::to_string(program));
        const bool exists = program >= 0 && program < numPrograms;
        SentinelBuffer indexed;
        // The indexed query comes before the program is selected, so it must find the name by its
        // index and not rely on the current program.
        const intptr_t answer = fx->dispatch(effGetProgramNameIndexed, program, 0, indexed.bytes);
        if (exists) {
            EXPECT_EQ(answer, 1);
            EXPECT_TRUE(indexed.textWithin(kProgramNameSize));
        } else {
            EXPECT_EQ(answer, 0);
            EXPECT_TRUE(indexed.untouched());
        }

        const int32_t before = fx->program();
        fx->setProgram(program);
        // An index outside the table must leave the selection alone. With 3 programs, asking for 3
        // after 2 still reports 2.
        EXPECT_EQ(fx->program(), exists ? program : before);
        SentinelBuffer current;
        fx->dispatch(effGetProgramName, 0, 0, current.bytes);
        ASSERT_TRUE(current.textWithin(kProgramNameSize));
        if (exists) {
            EXPECT_EQ(current.text(), indexed.text());
        }
    }
    for (intptr_t program :
         {intptr_t{-2}, intptr_t{INT32_MIN}, intptr_t{INT32_MAX}, static_cast<intptr_t>(int64_t{1} << 40)}) {
        // Each try starts from program 0, so a value that was clamped to the last program or
        // wrapped to another one shows up as a change.
        fx->setProgram(0);
        fx->dispatch(effSetProgram, 0, program);
        EXPECT_EQ(fx->program(), 0) << program;
    }
}

TEST_P(TextQueries, IdentityTextsStayWithinTheirLengths) {
    // The plug-in is only opened here, with no rate or block size passed, since these texts should
    // not depend on either.
    auto fx = openPlugin(product());
    ASSERT_TRUE(fx);
    const struct {
        int32_t opcode;
        size_t capacity;
    } queries[] = {{effGetEffectName, kEffectNameSize},
                   {effGetVendorString, kVendorTextSize},
                   {effGetProductString, kVendorTextSize}};
    for (const auto& query : queries) {
        SentinelBuffer buffer;
        EXPECT_EQ(fx->dispatch(query.opcode, 0, 0, buffer.bytes), 1) << "opcode " << query.opcode;
        EXPECT_TRUE(buffer.textWithin(query.capacity)) << "opcode " << query.opcode;
        EXPECT_FALSE(buffer.text().empty()) << "opcode " << query.opcode;
    }
    SentinelBuffer error;
    // An error text is expected to be missing: the answer is 0 and the buffer stays as it was.
    EXPECT_EQ(fx->dispatch(effGetErrorText, 0, 0, error.bytes), 0);
    EXPECT_TRUE(error.untouched());
}

// Program names of every length, in every program: a name is cut to 23
// characters, and renaming one program leaves the others alone.
TEST_P(TextQueries, OverLongAndEmptyProgramNames) {
    auto fx = startPlugin(product(), 44100.0f, 512);
    ASSERT_TRUE(fx);
    const int32_t numPrograms = fx->effect()->numPrograms;
    // The first 23 characters all differ, so the comparison shows which part of a long name was
    // kept, not just how much. Four copies make a name of 248 characters.
    const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    const struct {
        std::string name;
        std::string expected;
    } cases[] = {
        {"", ""},
        {"x", "x"},
        {alphabet.substr(0, 23), alphabet.substr(0, 23)},
        {alphabet.substr(0, 24), alphabet.substr(0, 23)},
        {alphabet.substr(0, 25), alphabet.substr(0, 23)},
        {alphabet + alphabet + alphabet + alphabet, alphabet.substr(0, 23)},
        {std::string(1000, 'n'), std::string(23, 'n')},
    };
    for (const auto& c : cases) {
        for (int32_t program = 0; program < numPrograms; ++program) {
            SCOPED_TRACE("program " + std::to_string(program) + ", name of " + std::to_string(c.name.size()));
            std::vector<std::string> others;
            // The names are captured before each renaming because they change as the loops
            // advance: in the "x" case, program 2 still has the empty name from the case before
            // while programs 0 and 1 are already "x".
            for (int32_t p = 0; p < numPrograms; ++p) others.push_back(fx->programNameIndexed(p));
            fx->setProgram(program);
            // The dispatcher takes a writable pointer, so the name is copied into a vector that
            // ends exactly at its NUL. A read beyond the terminator leaves the vector's contents.
            std::vector<char> name(c.name.begin(), c.name.end());
            name.push_back('\0');
            fx->dispatch(effSetProgramName, 0, 0, name.data());

            SentinelBuffer current, indexed;
            fx->dispatch(effGetProgramName, 0, 0, current.bytes);
            fx->dispatch(effGetProgramNameIndexed, program, 0, indexed.bytes);
            ASSERT_TRUE(current.textWithin(kProgramNameSize));
            ASSERT_TRUE(indexed.textWithin(kProgramNameSize));
            EXPECT_EQ(current.text(), c.expected);
            EXPECT_EQ(indexed.text(), c.expected);
            for (int32_t p = 0; p < numPrograms; ++p)
                if (p != program) {
                    EXPECT_EQ(fx->programNameIndexed(p), others[p]) << "program " << p;
                }
        }
    }
    fx->dispatch(effSetProgramName, 0, 0, nullptr);  // no text: ignored
    // The loops end with the last program selected and the 1000-character case cut to 23, so this
    // is the name a null pointer must leave in place.
    EXPECT_EQ(fx->programName(), std::string(23, 'n'));
}

INSTANTIATE_TEST_SUITE_P(AllPlugins, TextQueries, ::testing::ValuesIn(batteryPlugins()),
                         [](const auto& info) { return productName(info.param); });
