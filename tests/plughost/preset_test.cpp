// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// Preset files (.fxp one program, .fxb a bank): files built here byte by byte
// from the format's layout, files written by plughost checked byte by byte,
// round trips, and corrupt or unfitting files refused in one line.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>

#include "host_error.h"
#include "plughost_run.h"
#include "plugin_locator.h"
#include "plugin_under_test.h"
#include "preset_file.h"

namespace {

constexpr uint32_t kFixtureId = 0x46697874;  // 'Fixt', every fixture variant
constexpr int kFixtureVersion = 1;
constexpr int kFixtureParams = 5;

// Big-endian bytes, appended field by field.
struct Bytes {
    std::vector<uint8_t> b;
    Bytes& word(uint32_t w) {
        for (int shift = 24; shift >= 0; shift -= 8) b.push_back(static_cast<uint8_t>(w >> shift));
        return *this;
    }
    Bytes& tag(const char* four) {
        b.insert(b.end(), four, four + 4);
        return *this;
    }
    Bytes& value(float v) {
        uint32_t bits;
        std::memcpy(&bits, &v, 4);
        return word(bits);
    }
    Bytes& text(const std::string& s, size_t field) {
        for (size_t i = 0; i < field; ++i) b.push_back(i < s.size() ? static_cast<uint8_t>(s[i]) : 0);
        return *this;
    }
    Bytes& zeros(size_t n) {
        b.insert(b.end(), n, 0);
        return *this;
    }
    Bytes& raw(const std::vector<uint8_t>& more) {
        b.insert(b.end(), more.begin(), more.end());
        return *this;
    }
};

// A program record: 'CcnK', size of the rest, type, version 1, ID, plug-in
// version, count, 28-byte name, then the body.
std::vector<uint8_t> programRecord(const char* type, uint32_t id, int32_t count, const std::string& name,
                                   const std::vector<uint8_t>& body) {
    Bytes rest;
    rest.tag(type).word(1).word(id).word(kFixtureVersion).word(static_cast<uint32_t>(count)).text(name, 28).raw(body);
    Bytes all;
    all.tag("CcnK").word(static_cast<uint32_t>(rest.b.size())).raw(rest.b);
    return all.b;
}
std::vector<uint8_t> valuesBody(const std::vector<float>& values) {
    Bytes body;
    for (float v : values) body.value(v);
    return body.b;
}
std::vector<uint8_t> opaqueBody(const std::vector<uint8_t>& data) {
    return Bytes().word(static_cast<uint32_t>(data.size())).raw(data).b;
}
std::vector<uint8_t> valuesProgram(uint32_t id, const std::string& name, const std::vector<float>& values) {
    return programRecord("FxCk", id, static_cast<int32_t>(values.size()), name, valuesBody(values));
}
// A bank: format version 1, or 2 with `current` in the reserved bytes.
std::vector<uint8_t> bankRecord(const char* type, uint32_t id, int32_t programs, int32_t version, int32_t current,
                                const std::vector<uint8_t>& body) {
    Bytes rest;
    rest.tag(type)
        .word(static_cast<uint32_t>(version))
        .word(id)
        .word(kFixtureVersion)
        .word(static_cast<uint32_t>(programs));
    if (version == 2)
        rest.word(static_cast<uint32_t>(current)).zeros(124);
    else
        rest.zeros(128);
    rest.raw(body);
    return Bytes().tag("CcnK").word(static_cast<uint32_t>(rest.b.size())).raw(rest.b).b;
}
std::vector<float> fixtureValues(float gain) { return {gain, 0, 0, 0, 0}; }
std::vector<uint8_t> valuesBank(uint32_t id, int32_t version, int32_t current, const std::vector<float>& gains) {
    Bytes programs;
    const char* names[] = {"One", "Two", "Three", "Four"};
    for (size_t p = 0; p < gains.size(); ++p) programs.raw(valuesProgram(id, names[p % 4], fixtureValues(gains[p])));
    return bankRecord("FxBk", id, static_cast<int32_t>(gains.size()), version, current, programs.b);
}
// The chunk fixture's opaque data (fixture_plugin.cpp): a tag and big-endian Gains.
std::vector<uint8_t> fixtureData(const char* tag, const std::vector<float>& gains) {
    Bytes data;
    data.tag(tag);
    for (float g : gains) data.value(g);
    return data.b;
}

void writeBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}
std::vector<uint8_t> readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
bool exists(const std::string& path) { return std::ifstream(path).good(); }

StereoBuffer ramp(size_t frames) {
    StereoBuffer s(frames);
    for (size_t i = 0; i < frames; ++i) {
        s.left[i] = static_cast<float>(0.5 * std::sin(0.02 * i));
        s.right[i] = static_cast<float>(-0.3 * std::cos(0.05 * i));
    }
    return s;
}

// The gain (2 x Gain) fixture_thru/fixture_chunks apply, from a render's output.
void expectGain(const std::string& out, const StereoBuffer& in, double gain, const std::string& what) {
    const WavData wav = readTestWav(out);
    ASSERT_EQ(wav.audio.frames(), in.frames()) << what;
    for (size_t i = 0; i < in.frames(); ++i) {
        ASSERT_NEAR(wav.audio.left[i], gain * in.left[i], 1e-6) << what << " frame " << i;
        ASSERT_NEAR(wav.audio.right[i], gain * in.right[i], 1e-6) << what << " frame " << i;
    }
}

TEST(PlughostPreset, HandBuiltFilesSetTheFixturesGain) {
    struct Case {
        const char* what;
        const char* fixture;
        std::vector<uint8_t> file;
        std::vector<std::string> options;
        double gain;  // 2 x the Gain the file gives
    };
    const Case cases[] = {
        {"program of values", "fixture_thru", valuesProgram(kFixtureId, "Mine", fixtureValues(0.375f)), {}, 0.75},
        {"program of values into --program 2",
         "fixture_thru",
         valuesProgram(kFixtureId, "Mine", fixtureValues(0.125f)),
         {"--program", "2"},
         0.25},
        {"--set after a program file",
         "fixture_thru",
         valuesProgram(kFixtureId, "Mine", fixtureValues(0.375f)),
         {"--set", "Gain=0.1"},
         0.2},
        {"bank version 1, then --program 2",
         "fixture_thru",
         valuesBank(kFixtureId, 1, 0, {0.1f, 0.2f, 0.3f}),
         {"--program", "2"},
         0.6},
        {"bank version 1 selects program 0", "fixture_thru", valuesBank(kFixtureId, 1, 0, {0.1f, 0.2f, 0.3f}), {}, 0.2},
        {"bank version 2 selects its current program",
         "fixture_thru",
         valuesBank(kFixtureId, 2, 1, {0.1f, 0.2f, 0.3f}),
         {},
         0.4},
        {"bank of values into a plug-in with opaque state",
         "fixture_chunks",
         valuesBank(kFixtureId, 2, 2, {0.1f, 0.2f, 0.45f}),
         {},
         0.9},
        {"opaque program",
         "fixture_chunks",
         programRecord("FPCh", kFixtureId, kFixtureParams, "Opaque", opaqueBody(fixtureData("FxtP", {0.125f}))),
         {},
         0.25},
        {"opaque bank, then --program 1",
         "fixture_chunks",
         bankRecord("FBCh", kFixtureId, 3, 1, 0, opaqueBody(fixtureData("FxtB", {0.05f, 0.35f, 0.15f}))),
         {"--program", "1"},
         0.7},
    };
    const StereoBuffer in = ramp(700);
    for (const Case& c : cases) {
        ScratchDir dir;
        writeTestWav(dir.file("in.wav"), in, 44100);
        writeBytes(dir.file("p.fx"), c.file);
        std::vector<std::string> args = {"render",   fixturePath(c.fixture), dir.file("in.wav"), dir.file("out.wav"),
                                         "--preset", dir.file("p.fx")};
        args.insert(args.end(), c.options.begin(), c.options.end());
        const RunResult run = runPlughost(args);
        ASSERT_EQ(run.exitCode, 0) << c.what << ": " << run.err;
        expectGain(dir.file("out.wav"), in, c.gain, c.what);
    }
}

TEST(PlughostPreset, InfoAndBenchTakeAPreset) {
    ScratchDir dir;
    writeBytes(dir.file("p.fxp"), valuesProgram(kFixtureId, "Quarter", fixtureValues(0.125f)));
    // info shows the program's values: Gain's display is 2 x Gain.
    const RunResult info = runPlughost({"info", fixturePath("fixture_thru"), "--json", "--preset", dir.file("p.fxp")});
    ASSERT_EQ(info.exitCode, 0) << info.err;
    EXPECT_NE(info.out.find("\"name\": \"Gain\", \"display\": \"0.250\""), std::string::npos) << info.out;
    EXPECT_NE(info.out.find("{\"index\": 0, \"name\": \"Quarter\"}"), std::string::npos) << info.out;
    // bench: the fixture at its own program leaves noise unchanged; with the preset it does not.
    const std::vector<std::string> bench = {"bench", fixturePath("fixture_thru"), "--seconds", "0.01", "--passes", "1"};
    const RunResult plain = runPlughost(bench);
    std::vector<std::string> withPreset = bench;
    withPreset.insert(withPreset.end(), {"--preset", dir.file("p.fxp")});
    const RunResult loaded = runPlughost(withPreset);
    ASSERT_EQ(plain.exitCode, 0) << plain.err;
    ASSERT_EQ(loaded.exitCode, 0) << loaded.err;
    EXPECT_NE(plain.out.find("unchanged"), std::string::npos) << plain.out;
    EXPECT_NE(loaded.out.find("differs"), std::string::npos) << loaded.out;
}

TEST(PlughostPreset, WrittenFilesHoldTheBytesTheLayoutGives) {
    struct Case {
        const char* what;
        const char* fixture;
        std::string file;
        std::vector<std::string> options;
        std::vector<uint8_t> expected;
    };
    const Case cases[] = {
        {"program of values",
         "fixture_thru",
         "p.fxp",
         {"--program", "1", "--set", "Gain=0.75"},
         valuesProgram(kFixtureId, "Half", fixtureValues(0.75f))},
        {"bank of values: version 2, the current program",
         "fixture_thru",
         "b.FXB",
         {"--program", "Silent"},
         bankRecord("FxBk", kFixtureId, 3, 2, 2,
                    Bytes()
                        .raw(valuesProgram(kFixtureId, "Unity", fixtureValues(0.5f)))
                        .raw(valuesProgram(kFixtureId, "Half", fixtureValues(0.25f)))
                        .raw(valuesProgram(kFixtureId, "Silent", fixtureValues(0.0f)))
                        .b)},
        {"opaque program",
         "fixture_chunks",
         "p.fxp",
         {"--set", "Gain=0.25"},
         programRecord("FPCh", kFixtureId, kFixtureParams, "Unity", opaqueBody(fixtureData("FxtP", {0.25f})))},
        {"opaque bank",
         "fixture_chunks",
         "b.fxb",
         {"--program", "1", "--set", "Gain=1"},
         bankRecord("FBCh", kFixtureId, 3, 2, 1, opaqueBody(fixtureData("FxtB", {0.5f, 1.0f, 0.0f})))},
    };
    for (const Case& c : cases) {
        ScratchDir dir;
        std::vector<std::string> args = {"preset", fixturePath(c.fixture), dir.file(c.file)};
        args.insert(args.end(), c.options.begin(), c.options.end());
        const RunResult run = runPlughost(args);
        ASSERT_EQ(run.exitCode, 0) << c.what << ": " << run.err;
        EXPECT_EQ(readBytes(dir.file(c.file)), c.expected) << c.what;
        EXPECT_EQ(dir.entries(), std::vector<std::string>{c.file}) << c.what;
    }
}

// Our plug-ins: a bank written, read back and written again gives the same
// bytes; a program file renders as the options that made it.
TEST(PlughostPreset, RoundTripsThroughOurPlugins) {
    ASSERT_FALSE(suitePlugins().empty());
    for (const std::string& product : suitePlugins()) {
        const std::string name = pluginPath(product);
        ScratchDir dir;
        // A program other than the first where the plug-in has one (up to the fourth).
        const auto plugin = openPlugin(product);
        ASSERT_TRUE(plugin);
        const std::string program = std::to_string(std::min(3, plugin->effect()->numPrograms - 1));
        const RunResult first = runPlughost({"preset", name, dir.file("a.fxb"), "--program", program});
        ASSERT_EQ(first.exitCode, 0) << name << ": " << first.err;
        const RunResult second = runPlughost({"preset", name, dir.file("b.fxb"), "--preset", dir.file("a.fxb")});
        ASSERT_EQ(second.exitCode, 0) << name << ": " << second.err;
        EXPECT_EQ(readBytes(dir.file("a.fxb")), readBytes(dir.file("b.fxb"))) << name;
        EXPECT_GT(readBytes(dir.file("a.fxb")).size(), 156u) << name;
    }
    ScratchDir dir;
    const StereoBuffer in = ramp(3000);
    writeTestWav(dir.file("in.wav"), in, 44100);
    const std::vector<std::string> settings = {"--program", "2", "--set", "Threshold=-30dB", "--set", "Ratio=0.8"};
    std::vector<std::string> save = {"preset", "kelbrin", dir.file("k.fxp")};
    save.insert(save.end(), settings.begin(), settings.end());
    ASSERT_EQ(runPlughost(save).exitCode, 0);
    std::vector<std::string> direct = {"render", "kelbrin", dir.file("in.wav"), dir.file("direct.wav")};
    direct.insert(direct.end(), settings.begin(), settings.end());
    ASSERT_EQ(runPlughost(direct).exitCode, 0);
    const RunResult viaFile =
        runPlughost({"render", "kelbrin", dir.file("in.wav"), dir.file("file.wav"), "--preset", dir.file("k.fxp")});
    ASSERT_EQ(viaFile.exitCode, 0) << viaFile.err;
    const WavData a = readTestWav(dir.file("direct.wav")), b = readTestWav(dir.file("file.wav"));
    EXPECT_EQ(a.audio.left, b.audio.left);
    EXPECT_EQ(a.audio.right, b.audio.right);
    // Not the untouched input: the settings took effect.
    EXPECT_NE(a.audio.left, in.left);
}

// Bytes that are not a well-formed preset, each refused by the reader.
TEST(PlughostPreset, CorruptBytesAreRefused) {
    const std::vector<uint8_t> program = valuesProgram(kFixtureId, "P", fixtureValues(0.5f));
    const std::vector<uint8_t> bank = valuesBank(kFixtureId, 2, 0, {0.1f, 0.2f, 0.3f});
    const auto changed = [](std::vector<uint8_t> bytes, size_t at, std::vector<uint8_t> with) {
        std::copy(with.begin(), with.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at));
        return bytes;
    };
    const auto plus = [](std::vector<uint8_t> bytes, std::vector<uint8_t> more) {
        bytes.insert(bytes.end(), more.begin(), more.end());
        return bytes;
    };
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* message;  // a piece of the error
    };
    std::vector<Case> cases = {
        {"empty", {}, "too short"},
        {"record magic", changed(program, 0, {'C', 'c', 'n', 'X'}), "not a preset file"},
        {"program type", changed(program, 8, {'F', 'x', 'C', 'x'}), "unknown program type"},
        {"record size one short", changed(program, 7, {uint8_t(program[7] - 1)}), "gives its size"},
        {"record size one long", changed(program, 7, {uint8_t(program[7] + 1)}), "gives its size"},
        {"bytes after the record", plus(program, {0}), "after the end"},
        {"negative parameter count", changed(program, 24, {0xff, 0xff, 0xff, 0xff}), "negative parameter count"},
        {"parameter count beyond the file", changed(program, 24, {0, 0, 0, 6}), "truncated"},
        {"huge parameter count", changed(program, 24, {0x7f, 0xff, 0xff, 0xff}), "truncated"},
        {"value NaN", changed(program, 56, {0x7f, 0xc0, 0, 0}), "outside 0..1"},
        {"value 1.5", changed(program, 56, {0x3f, 0xc0, 0, 0}), "outside 0..1"},
        {"bank format version 3", changed(bank, 15, {3}), "format version 3"},
        {"bank current program beyond its programs", changed(bank, 28, {0, 0, 0, 3}), "current program 3"},
        {"bank program count beyond the file", changed(bank, 27, {4}), "truncated"},
        {"bank program count one short", changed(bank, 27, {2}), "gives its size"},
        {"huge bank program count", changed(bank, 24, {0x7f, 0xff, 0xff, 0xff}), "truncated"},
        {"bank size field", changed(bank, 7, {uint8_t(bank[7] + 4)}), "gives its size"},
        {"program inside a bank for another ID", changed(bank, 156 + 16, {'X'}), "for plug-in ID"},
        {"program inside a bank with another count", changed(bank, 156 + 76 + 24 + 3, {4}),
         "program 1 has 4 parameters, program 0 has 5"},
        {"program inside a bank has a bad magic", changed(bank, 156, {'X'}), "not a preset record"},
        {"opaque program inside a bank of values", changed(bank, 156 + 8, {'F', 'P', 'C', 'h'}), "opaque program"},
        {"opaque data size beyond the file",
         changed(programRecord("FPCh", kFixtureId, 5, "O", opaqueBody({1, 2, 3, 4})), 56, {0, 0, 1, 0}), "truncated"},
        {"negative opaque data size",
         changed(programRecord("FPCh", kFixtureId, 5, "O", opaqueBody({1, 2, 3, 4})), 56, {0x80, 0, 0, 0}),
         "negative data size"},
    };
    // Every shorter piece of a valid program and a valid bank.
    for (size_t length = 0; length < bank.size(); ++length)
        cases.push_back({"a bank cut short", std::vector<uint8_t>(bank.begin(), bank.begin() + length), ""});
    for (size_t length = 0; length < program.size(); ++length)
        cases.push_back({"a program cut short", std::vector<uint8_t>(program.begin(), program.begin() + length), ""});

    // The valid ones are read as they are.
    const Preset good = parsePreset(bank, "bank");
    EXPECT_TRUE(good.bank);
    EXPECT_EQ(good.currentProgram, 0);
    ASSERT_EQ(good.programs.size(), 3u);
    EXPECT_EQ(good.programs[2].name, "Three");
    EXPECT_EQ(good.programs[2].values, fixtureValues(0.3f));
    for (const Case& c : cases) {
        try {
            parsePreset(c.bytes, "preset x");
            ADD_FAILURE() << c.what << " (" << c.bytes.size() << " bytes) was accepted";
        } catch (const HostError& error) {
            EXPECT_EQ(error.code(), ExitCode::InputOutput) << c.what;
            EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << c.what << ": " << error.what();
            EXPECT_EQ(std::string(error.what()).find('\n'), std::string::npos) << c.what;
        }
    }
}

// Through the command line: one line, the exit code, no output file.
TEST(PlughostPreset, UnfittingOrCorruptFilesCostOneLineAndNoOutput) {
    struct Case {
        const char* what;
        const char* fixture;
        std::vector<uint8_t> file;  // empty: no file at all
        int exitCode;
        const char* message;
    };
    const Case cases[] = {
        {"another plug-in's program", "fixture_thru", valuesProgram(0x4f746872, "P", fixtureValues(0.5f)), 1,
         "is for the plug-in with ID 0x4f746872 'Othr'"},
        {"another plug-in's bank", "fixture_thru", valuesBank(0x4f746872, 1, 0, {0.1f, 0.2f, 0.3f}), 1,
         "is for the plug-in with ID"},
        {"wrong parameter count", "fixture_thru", valuesProgram(kFixtureId, "P", {0.5f, 0.5f}), 1,
         "has 2 parameters per program"},
        {"wrong program count", "fixture_thru", valuesBank(kFixtureId, 1, 0, {0.1f, 0.2f}), 1, "has 2 programs"},
        {"opaque program for a plug-in without opaque state", "fixture_thru",
         programRecord("FPCh", kFixtureId, 5, "O", opaqueBody(fixtureData("FxtP", {0.1f}))), 1, "holds opaque data"},
        {"corrupt", "fixture_thru", Bytes().tag("CcnK").word(4).tag("FxCk").b, 2, "truncated"},
        {"missing file", "fixture_thru", {}, 2, "cannot read preset"},
    };
    const StereoBuffer in = ramp(100);
    for (const Case& c : cases) {
        ScratchDir dir;
        writeTestWav(dir.file("in.wav"), in, 44100);
        if (!c.file.empty()) writeBytes(dir.file("p.fxp"), c.file);
        const std::vector<std::vector<std::string>> commands = {
            {"render", fixturePath(c.fixture), dir.file("in.wav"), dir.file("out.wav"), "--preset", dir.file("p.fxp")},
            {"preset", fixturePath(c.fixture), dir.file("out.fxb"), "--preset", dir.file("p.fxp")},
            {"info", fixturePath(c.fixture), "--preset", dir.file("p.fxp")},
        };
        for (const auto& args : commands) {
            const RunResult run = runPlughost(args);
            EXPECT_EQ(run.exitCode, c.exitCode) << c.what << " (" << args[0] << "): " << run.err;
            EXPECT_EQ(lineCount(run.err), 1) << c.what << " (" << args[0] << "): " << run.err;
            EXPECT_NE(run.err.find(c.message), std::string::npos) << c.what << " (" << args[0] << "): " << run.err;
            EXPECT_FALSE(exists(dir.file("out.wav")) || exists(dir.file("out.fxb")))
                << c.what << " (" << args[0] << ")";
        }
    }
    // Files that are no preset files at all: a folder, an endless device.
    for (const auto& [path, message] : std::vector<std::pair<std::string, std::string>>{
             {"/tmp", "it is a folder"}, {"/dev/zero", "larger than any preset"}}) {
        ScratchDir dir;
        writeTestWav(dir.file("in.wav"), in, 44100);
        const RunResult run = runPlughost(
            {"render", fixturePath("fixture_thru"), dir.file("in.wav"), dir.file("out.wav"), "--preset", path});
        EXPECT_EQ(run.exitCode, 2) << path << ": " << run.err;
        EXPECT_EQ(lineCount(run.err), 1) << run.err;
        EXPECT_NE(run.err.find(message), std::string::npos) << run.err;
        EXPECT_EQ(dir.entries(), std::vector<std::string>{"in.wav"});
    }
    ScratchDir dir;
    const RunResult badName = runPlughost({"preset", fixturePath("fixture_thru"), dir.file("p.txt")});
    EXPECT_EQ(badName.exitCode, 1);
    EXPECT_EQ(lineCount(badName.err), 1) << badName.err;
    EXPECT_TRUE(dir.entries().empty());
}

}  // namespace
