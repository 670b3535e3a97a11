// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// The conventions of command-line audio tools: --version, info --json for
// scripts, values in the plug-in's own units, programs by name, and a word
// about input channels left out.
#include <gtest/gtest.h>

#include <sndfile.h>
#include <cctype>
#include <cmath>
#include <map>
#include <memory>

#include "json_text.h"
#include "plughost_run.h"

namespace {

// Just enough JSON to read info's answer back: a value is a string, a
// number, a literal, an array or an object. Throws on anything malformed.
struct Json {
    std::string text;  // strings, and numbers and literals as written
    std::vector<Json> items;
    // Held by key, so the order in the text is lost, and a repeated key keeps its last value.
    std::map<std::string, Json> fields;
    // at() throws for a key that is not there, so a field info left out fails the test instead of
    // reading as empty text.
    const Json& operator[](const std::string& key) const { return fields.at(key); }
};

// A recursive-descent reader: parse() looks at the first character and calls itself for the values
// inside arrays and objects. The methods share the position `at`; each skips blanks before it
// reads and leaves `at` just past what it took.
class JsonReader {
public:
    explicit JsonReader(const std::string& text) : s(text) {}
    Json document() {
        Json value = parse();
        blanks();
        // Without this, text after a complete value, as in "{} x", would go unnoticed.
        if (at != s.size()) throw std::runtime_error("text after the value");
        return value;
    }

private:
    void blanks() {
        while (at < s.size() && std::isspace(static_cast<unsigned char>(s[at]))) ++at;
    }
    void expect(char c) {
        blanks();
        if (at >= s.size() || s[at] != c) throw std::runtime_error(std::string("expected ") + c);
        ++at;
    }
    std::string string() {
        expect('"');
        std::string out;
        while (at < s.size() && s[at] != '"') {
            // char may be signed; without the cast, UTF-8 bytes of 0x80 and up would be negative
            // and be taken for control characters.
            const unsigned char c = static_cast<unsigned char>(s[at]);
            if (c < 0x20) throw std::runtime_error("raw control character in a string");
            if (c == '\\') {
                out += s.substr(at, s[at + 1] == 'u' ? 6 : 2);
                at += s[at + 1] == 'u' ? 6 : 2;
            } else {
                out += s[at++];
            }
        }
        expect('"');
        return out;
    }
    Json parse() {
        blanks();
        Json value;
        if (at >= s.size()) throw std::runtime_error("no value");
        if (s[at] == '"') {
            value.text = string();
        } else if (s[at] == '[') {
            ++at;
            blanks();
            // The empty array needs its own exit, because the loop below reads at least one value.
            // The comma expression steps over the bracket before returning.
            if (s[at] == ']') return ++at, value;
            // The condition consumes the comma, and ++at is never 0 there, so a comma means
            // another round. In "[1,]" that round meets the bracket, finds no value and throws.
            do value.items.push_back(parse());
            while (blanks(), s[at] == ',' && ++at);
            expect(']');
        } else if (s[at] == '{') {
            ++at;
            blanks();
            if (s[at] == '}') return ++at, value;
            do {
                const std::string key = string();
                expect(':');
                value.fields[key] = parse();
            } while (blanks(), s[at] == ',' && ++at);
            expect('}');
        } else {
            // Numbers, true, false and null are taken as a run of characters and kept as text; a
            // caller that needs a number converts it.
            const size_t begin = at;
            while (at < s.size() &&
                   (std::isalnum(static_cast<unsigned char>(s[at])) || s[at] == '-' || s[at] == '+' || s[at] == '.'))
                ++at;
            value.text = s.substr(begin, at - begin);
            if (value.text.empty()) throw std::runtime_error("unexpected character");
        }
        return value;
    }

    // A reference, not a copy: the text has to outlive the reader.
    const std::string& s;
    size_t at = 0;
};

TEST(PlughostConventions, VersionIsOneLineOnStandardOutput) {
    const RunResult run = runPlughost({"--version"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out.rfind("plughost ", 0), 0u) << run.out;
    EXPECT_EQ(lineCount(run.out), 1);
    EXPECT_TRUE(run.err.empty());
}

TEST(PlughostConventions, InfoJsonCarriesWhatTheTextShows) {
    const RunResult run = runPlughost({"info", "--json", fixturePath("fixture_mono")});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    Json info;
    // Catching the exception here lets the failure show the whole output next to the reason.
    try {
        info = JsonReader(run.out).document();
    } catch (const std::exception& error) {
        FAIL() << error.what() << " in:\n" << run.out;
    }
    EXPECT_EQ(info["file"].text, fixturePath("fixture_mono"));
    EXPECT_EQ(info["effectName"].text, "Fixture");
    EXPECT_EQ(info["uniqueId"].text, "1181317236");
    EXPECT_EQ(info["inputs"].text, "1");
    EXPECT_EQ(info["outputs"].text, "3");
    EXPECT_EQ(info["flags"].text, "CanReplacing");
    EXPECT_EQ(info["notes"].items.size(), 2u);
    // ASSERT, because the lines below index into the array and would read outside a shorter one.
    ASSERT_EQ(info["parameters"].items.size(), 5u);
    EXPECT_EQ(info["parameters"].items[0]["name"].text, "Gain");
    EXPECT_EQ(info["parameters"].items[0]["display"].text, "1.000");
    EXPECT_EQ(info["parameters"].items[0]["label"].text, "x");
    // Compared as a number, so the spelling (0.5 or 0.500) is free; the display above is 2 x 0.5 =
    // 1.000.
    EXPECT_EQ(std::stod(info["parameters"].items[0]["value"].text), 0.5);
    ASSERT_EQ(info["programs"].items.size(), 3u);
    EXPECT_EQ(info["programs"].items[2]["name"].text, "Silent");
}

TEST(PlughostConventions, JsonStringsEscapeAndReplaceWhatJsonCannotHold) {
    // Each byte that is not part of valid UTF-8 is replaced by a U+FFFD of its own (EF BF BD), so
    // the two bytes of the cut sequence give two.
    const std::pair<std::string, std::string> cases[] = {
        {"plain", "\"plain\""},
        {"say \"hi\" \\ 2", "\"say \\\"hi\\\" \\\\ 2\""},
        {"tab\tnew\n", "\"tab\\u0009new\\u000a\""},
        {"caf\xC3\xA9 \xE2\x82\xAC", "\"caf\xC3\xA9 \xE2\x82\xAC\""},  // valid UTF-8 stays
        {"bad \xFF byte", "\"bad \xEF\xBF\xBD byte\""},                // Latin-1 byte
        {"cut \xE2\x82", "\"cut \xEF\xBF\xBD\xEF\xBF\xBD\""},          // sequence cut short
        {"\xC0\xAF", "\"\xEF\xBF\xBD\xEF\xBF\xBD\""},                  // overlong '/'
    };
    for (const auto& c : cases) EXPECT_EQ(jsonString(c.first), c.second) << c.first;
}

TEST(PlughostConventions, ValuesInThePluginsUnitsAndProgramsByName) {
    // The fixture shows Gain as "%.3f" of 2 x its value, in "x".
    const StereoBuffer in(2000, 0.25f);
    struct Case {
        std::vector<std::string> options;
        float gain;
    };
    // A value with a unit is matched against the display: 1.5x needs a parameter value of 0.75.
    // Parameter names, units and program names ignore case, and a space may stand before the unit.
    const Case cases[] = {
        {{"--set", "Gain=1.5x"}, 1.5f}, {{"--set", "gain=0.25 X"}, 0.25f}, {{"--set", "Gain=2x"}, 2.0f},
        {{"--program", "half"}, 0.5f},  {{"--program", "Silent"}, 0.0f},   {{"--program", "1"}, 0.5f},
    };
    for (const Case& c : cases) {
        ScratchDir dir;
        writeTestWav(dir.file("in.wav"), in, 44100);
        std::vector<std::string> args = {"render", fixturePath("fixture_thru"), dir.file("in.wav"),
                                         dir.file("out.wav")};
        args.insert(args.end(), c.options.begin(), c.options.end());
        const RunResult run = runPlughost(args);
        ASSERT_EQ(run.exitCode, 0) << c.options[1] << ": " << run.err;
        const WavData out = readTestWav(dir.file("out.wav"));
        // Three decimals fix the shown gain only to within 0.0005, and the input of 0.25 scales
        // that error too. For 1.5x the frame should be 0.375, give or take 0.000125.
        EXPECT_NEAR(out.audio.left[1000], 0.25f * c.gain, 0.25 * 0.0005) << c.options[1];
    }
}

TEST(PlughostConventions, InputChannelsBeyondTwoAreNamedAsLeftOut) {
    ScratchDir dir;
    SF_INFO info{};
    info.samplerate = 44100;
    info.channels = 3;
    info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    SNDFILE* file = sf_open(dir.file("three.wav").c_str(), SFM_WRITE, &info);
    ASSERT_NE(file, nullptr);
    // Two interleaved frames of three samples. The third channel holds 0.9, a value found in
    // neither of the others, so it would stand out if it were mixed in.
    const float frames[] = {0.1f, 0.2f, 0.9f, 0.3f, 0.4f, 0.9f};
    // sf_writef_float counts frames, not samples: 2 here for six floats.
    sf_writef_float(file, frames, 2);
    sf_close(file);
    const RunResult run =
        runPlughost({"render", fixturePath("fixture_thru"), dir.file("three.wav"), dir.file("out.wav")});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // The whole of stderr is compared, so the note comes once and alone, and the exit code of 0
    // above makes it no error.
    EXPECT_EQ(run.err, "plughost: note: the input has 3 channels: channels 3 and up are left out\n");
    const WavData out = readTestWav(dir.file("out.wav"));
    ASSERT_EQ(out.audio.frames(), 2u);
    EXPECT_EQ(out.audio.left, (std::vector<float>{0.1f, 0.3f}));
    EXPECT_EQ(out.audio.right, (std::vector<float>{0.2f, 0.4f}));
}

}  // namespace
