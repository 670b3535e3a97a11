// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
#include "preset_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "host_error.h"

namespace {

// Turns preset file bytes into a Preset and back, checking the structure on the way in. Reading
// goes from the file to a size-limited buffer, then through a Reader whose position moves forward
// field by field, with the type word choosing the bank or the program path. A bank of values reads
// its programs with the same function as a single program file. Writing appends fields to a
// growing buffer and patches each record's size once its content is there. Failures while reading
// are thrown as HostError, so a caller never gets a half-filled preset.
constexpr uint32_t fourCC(const char (&text)[5]) {
    // The cast to uint8_t comes first so that a char above 0x7f cannot sign-extend over the higher
    // bytes. "CcnK" gives 0x43636e4b, the same value Reader::word makes of those four bytes.
    return (uint32_t(uint8_t(text[0])) << 24) | (uint32_t(uint8_t(text[1])) << 16) | (uint32_t(uint8_t(text[2])) << 8) |
           uint32_t(uint8_t(text[3]));
}
constexpr uint32_t kRecordMagic = fourCC("CcnK");
constexpr uint32_t kProgramValues = fourCC("FxCk");
constexpr uint32_t kProgramOpaque = fourCC("FPCh");
constexpr uint32_t kBankValues = fourCC("FxBk");
constexpr uint32_t kBankOpaque = fourCC("FBCh");
constexpr size_t kNameBytes = 28;
constexpr size_t kReservedBytes = 128;
// 28 + 28 = 56 bytes, the smallest space a program record can take.
constexpr size_t kProgramHeader = 7 * 4 + kNameBytes;  // through the name
constexpr size_t kMaxFileBytes = kMaxPresetBytes;
constexpr uint64_t kBankHeader = 7 * 4 + kReservedBytes;

// A forward cursor over bytes it does not own: the vector must outlive the reader. `at` never
// passes the end, because reads go through need() first, so left() cannot wrap around.
class Reader {
public:
    Reader(const std::vector<uint8_t>& bytes, const std::string& what) : bytes(bytes), what(what) {}
    size_t offset() const { return at; }
    size_t left() const { return bytes.size() - at; }
    uint32_t word(const char* field) {
        need(4, field);
        const uint32_t value = (uint32_t(bytes[at]) << 24) | (uint32_t(bytes[at + 1]) << 16) |
                               (uint32_t(bytes[at + 2]) << 8) | uint32_t(bytes[at + 3]);
        at += 4;
        return value;
    }
    // Keeps the bit pattern, so 0xffffffff becomes -1; counts and sizes read this way must be
    // checked for negatives before they are cast to size_t.
    int32_t number(const char* field) { return static_cast<int32_t>(word(field)); }
    float value(const char* field) {
        const uint32_t bits = word(field);
        float v;
        // Copies the bits instead of converting the number: 0x3f800000 becomes 1.0f, not about a
        // billion.
        std::memcpy(&v, &bits, sizeof v);
        return v;
    }
    std::vector<uint8_t> take(size_t count, const char* field) {
        // Checked before the copy, so a huge announced size fails without allocating anything.
        need(count, field);
        std::vector<uint8_t> out(bytes.begin() + at, bytes.begin() + at + count);
        at += count;
        return out;
    }
    void need(size_t count, const char* field) const {
        // Compares with what is left rather than adding count to `at`, a sum that could overflow.
        if (count > left())
            throw fail("truncated: " + std::string(field) + " needs " + std::to_string(count) + " bytes at offset " +
                       std::to_string(at) + ", " + std::to_string(left()) + " left");
    }
    HostError fail(const std::string& message) const { return fileError(what + ": " + message); }

private:
    const std::vector<uint8_t>& bytes;
    std::string what;
    size_t at = 0;
};

std::string magicText(uint32_t magic) {
    std::string text = "'";
    for (int shift = 24; shift >= 0; shift -= 8) {
        const char c = static_cast<char>((magic >> shift) & 0xff);
        // Unprintable bytes become '?', so arbitrary file content cannot break the one-line error
        // message.
        text += (c >= 0x20 && c < 0x7f) ? c : '?';
    }
    return text + "'";
}

// The record size field: what follows it, exactly.
void checkRecordSize(const Reader& in, uint32_t declared, size_t start, size_t actual) {
    if (declared != actual)
        throw in.fail("the record at offset " + std::to_string(start) + " gives its size as " +
                      std::to_string(declared) + " bytes, but its content takes " + std::to_string(actual));
}

std::string nameFrom(const std::vector<uint8_t>& field) {
    // A field without a zero byte is taken whole, 28 characters, and never read beyond.
    size_t length = 0;
    while (length < field.size() && field[length] != 0) ++length;
    return std::string(field.begin(), field.begin() + length);
}

void checkCount(const Reader& in, int32_t count, const char* what) {
    if (count < 0) throw in.fail("negative " + std::string(what) + " count " + std::to_string(count));
}

// One program record from the reader's position. `bankId`: the plug-in ID of
// the bank holding it (each program must carry the same).
void readProgram(Reader& in, Preset& preset, bool inBank) {
    // Remembered for the size check at the end and for messages; inside a bank it is not 0.
    const size_t start = in.offset();
    const uint32_t magic = in.word("the record magic");
    if (magic != kRecordMagic)
        throw in.fail("not a preset record at offset " + std::to_string(start) + " (magic " + magicText(magic) +
                      ", expected 'CcnK')");
    const uint32_t size = in.word("the record size");
    const uint32_t kind = in.word("the program type");
    if (kind != kProgramValues && kind != kProgramOpaque)
        throw in.fail("unknown program type " + magicText(kind) + " (expected 'FxCk' or 'FPCh')" +
                      (kind == kBankValues || kind == kBankOpaque ? ": this is a bank inside a bank" : ""));
    // readBank comes here for a bank of values alone; an opaque bank keeps one block of data and
    // has no program records.
    if (inBank && kind != kProgramValues) throw in.fail("a bank of values holds an opaque program");
    const int32_t version = in.number("the format version");
    const int32_t id = in.number("the plug-in ID");
    const int32_t pluginVersion = in.number("the plug-in version");
    const int32_t count = in.number("the parameter count");
    checkCount(in, count, "parameter");
    PresetProgram program;
    program.name = nameFrom(in.take(kNameBytes, "the program name"));
    if (inBank) {
        if (id != preset.pluginId)
            throw in.fail("program " + std::to_string(preset.programs.size()) + " is for plug-in ID " +
                          std::to_string(id) + ", its bank for " + std::to_string(preset.pluginId));
        // Holding each program to program 0's count makes the bank uniform, which lets checkFits
        // look at the first program alone.
        if (!preset.programs.empty() && static_cast<size_t>(count) != preset.programs.front().values.size())
            throw in.fail("program " + std::to_string(preset.programs.size()) + " has " + std::to_string(count) +
                          " parameters, program 0 has " + std::to_string(preset.programs.front().values.size()));
    } else {
        // A lone program fills the preset's header fields itself. Inside a bank they already hold
        // the bank's own header and must not be overwritten, since `count` there means programs.
        preset.opaque = kind == kProgramOpaque;
        preset.formatVersion = version;
        preset.pluginId = id;
        preset.pluginVersion = pluginVersion;
        preset.count = count;
    }
    if (kind == kProgramValues) {
        // Tests the whole block at once, so a count larger than the file fails before any value is
        // stored.
        in.need(size_t(count) * 4, "the parameter values");
        for (int32_t i = 0; i < count; ++i) {
            const float v = in.value("a parameter value");
            // Written as a negated range test so that NaN, which fails both comparisons, is
            // refused too.
            if (!(v >= 0.0f && v <= 1.0f))
                throw in.fail("parameter " + std::to_string(i) + " of program '" + program.name + "' is outside 0..1");
            program.values.push_back(v);
        }
    } else {
        const int32_t bytes = in.number("the data size");
        if (bytes < 0) throw in.fail("negative data size " + std::to_string(bytes));
        preset.data = in.take(size_t(bytes), "the opaque data");
    }
    // The size leaves out the magic and the size word itself, hence the 8. A program with two
    // values takes 56 + 8 = 64 bytes and must declare 56.
    checkRecordSize(in, size, start, in.offset() - start - 8);
    preset.programs.push_back(std::move(program));
}

void readBank(Reader& in, Preset& preset) {
    // parsePreset has already checked the magic and the type at fixed offsets, but its reader
    // still stands at 0, so both are read again to move past them.
    in.word("the record magic");
    const uint32_t size = in.word("the record size");
    const uint32_t kind = in.word("the bank type");
    preset.bank = true;
    preset.opaque = kind == kBankOpaque;
    preset.formatVersion = in.number("the format version");
    if (preset.formatVersion != 1 && preset.formatVersion != 2)
        throw in.fail("unknown bank format version " + std::to_string(preset.formatVersion) + " (1 or 2)");
    preset.pluginId = in.number("the plug-in ID");
    preset.pluginVersion = in.number("the plug-in version");
    preset.count = in.number("the program count");
    checkCount(in, preset.count, "program");
    const std::vector<uint8_t> reserved = in.take(kReservedBytes, "the reserved bytes");
    // Version 1 gives the reserved bytes no meaning, so currentProgram stays -1 and loading falls
    // back to program 0.
    if (preset.formatVersion == 2) {
        const int32_t current = static_cast<int32_t>((uint32_t(reserved[0]) << 24) | (uint32_t(reserved[1]) << 16) |
                                                     (uint32_t(reserved[2]) << 8) | uint32_t(reserved[3]));
        // With three programs, 0 to 2 are accepted. An empty bank has no valid index, so there
        // only a negative number is refused.
        if (current < 0 || (current >= preset.count && preset.count > 0))
            throw in.fail("the current program " + std::to_string(current) + " is not among the bank's " +
                          std::to_string(preset.count) + " programs");
        preset.currentProgram = current;
    }
    if (preset.opaque) {
        const int32_t bytes = in.number("the data size");
        if (bytes < 0) throw in.fail("negative data size " + std::to_string(bytes));
        preset.data = in.take(size_t(bytes), "the opaque data");
    } else {
        // Each program takes at least its header: a count beyond that is a lie.
        if (size_t(preset.count) > in.left() / kProgramHeader)
            throw in.fail("truncated: " + std::to_string(preset.count) + " programs announced, room for " +
                          std::to_string(in.left() / kProgramHeader));
        // Each call appends one program, so the size of preset.programs serves as the index of the
        // current one in error messages.
        for (int32_t i = 0; i < preset.count; ++i) readProgram(in, preset, true);
    }
    checkRecordSize(in, size, 0, in.offset() - 8);
}

void put(std::vector<uint8_t>& out, uint32_t word) {
    // Highest byte first: 0x00000102 is appended as 00 00 01 02, whatever the machine's own byte
    // order.
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(word >> shift));
}
void putValue(std::vector<uint8_t>& out, float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    put(out, bits);
}
void putName(std::vector<uint8_t>& out, const std::string& name) {
    // Always emits 28 bytes. The test on i + 1 keeps the last one zero, so at most 27 characters
    // of a longer name survive and the field is terminated.
    for (size_t i = 0; i < kNameBytes; ++i) out.push_back(i + 1 < kNameBytes && i < name.size() ? name[i] : 0);
}
// Fills in the size of the record that starts at `start`.
void closeRecord(std::vector<uint8_t>& out, size_t start) {
    // Call this once the record's content is complete, as the size is taken from the end of the
    // buffer. It overwrites the zero word put after the magic.
    const uint32_t size = static_cast<uint32_t>(out.size() - start - 8);
    for (int i = 0; i < 4; ++i) out[start + 4 + i] = static_cast<uint8_t>(size >> (24 - 8 * i));
}

void writeProgram(std::vector<uint8_t>& out, const Preset& preset, const PresetProgram& program, bool opaque) {
    const size_t start = out.size();
    put(out, kRecordMagic);
    put(out, 0);
    put(out, opaque ? kProgramOpaque : kProgramValues);
    put(out, 1);
    put(out, static_cast<uint32_t>(preset.pluginId));
    put(out, static_cast<uint32_t>(preset.pluginVersion));
    // The opaque form has no values to count, so the parameter count recorded in the preset is
    // written instead.
    put(out, static_cast<uint32_t>(opaque ? preset.count : program.values.size()));
    putName(out, program.name);
    if (opaque) {
        put(out, static_cast<uint32_t>(preset.data.size()));
        out.insert(out.end(), preset.data.begin(), preset.data.end());
    } else {
        for (float v : program.values) putValue(out, v);
    }
    closeRecord(out, start);
}

}  // namespace

std::vector<uint8_t> readPresetBytes(const std::string& path) {
    const std::string cause = "cannot read preset " + path + ": ";
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) throw fileError(cause + std::strerror(errno));
    // Closes the descriptor on each way out, including the throws below.
    struct Closer {
        int fd;
        ~Closer() { close(fd); }
    } closer{fd};
    // Asks about the open descriptor rather than the path, so the answer describes the very file
    // that is read.
    struct stat info {};
    if (fstat(fd, &info) != 0) throw fileError(cause + std::strerror(errno));
    if (S_ISDIR(info.st_mode)) throw fileError(cause + "it is a folder");
    const std::string tooLarge =
        "preset " + path + " is larger than any preset (over " + std::to_string(kMaxFileBytes >> 20) + " MiB";
    // A file with a size is judged by it before a byte is read.
    if (S_ISREG(info.st_mode) && static_cast<uint64_t>(info.st_size) > kMaxFileBytes)
        throw fileError(tooLarge + ": " + std::to_string(info.st_size) + " bytes)");
    // Others (a FIFO, a device) are read as a stream, never past the limit.
    std::vector<uint8_t> bytes;
    if (S_ISREG(info.st_mode)) bytes.reserve(static_cast<size_t>(info.st_size));
    uint8_t block[65536];
    for (;;) {
        const ssize_t got = read(fd, block, sizeof block);
        // A signal interrupted the read before any data came; nothing is lost by trying again.
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) throw fileError(cause + std::strerror(errno));
        if (got == 0) return bytes;
        // Needed for regular files too, which may grow after fstat. The check precedes the insert,
        // so the buffer never exceeds the limit.
        if (bytes.size() + static_cast<size_t>(got) > kMaxFileBytes) throw fileError(tooLarge + ")");
        bytes.insert(bytes.end(), block, block + got);
    }
}

uint64_t presetFileBytes(bool bank, uint64_t programs, uint64_t parameters) {
    // Computed in 64 bits. A bank of 2 programs with 3 parameters each takes 156 + 2 * (56 + 12) =
    // 292 bytes.
    const uint64_t program = kProgramHeader + 4 * parameters;
    return bank ? kBankHeader + programs * program : program;
}

Preset parsePreset(const std::vector<uint8_t>& bytes, const std::string& what) {
    Reader in(bytes, what);
    // Twelve bytes cover the magic, the size and the type, which makes the fixed indexes below
    // valid.
    if (bytes.size() < 12)
        throw in.fail("truncated: " + std::to_string(bytes.size()) + " bytes, too short for a preset");
    const uint32_t kind =
        (uint32_t(bytes[8]) << 24) | (uint32_t(bytes[9]) << 16) | (uint32_t(bytes[10]) << 8) | bytes[11];
    Preset preset;
    const uint32_t magic =
        (uint32_t(bytes[0]) << 24) | (uint32_t(bytes[1]) << 16) | (uint32_t(bytes[2]) << 8) | bytes[3];
    if (magic != kRecordMagic) throw in.fail("not a preset file (magic " + magicText(magic) + ", expected 'CcnK')");
    // An unknown type also takes the program path, where readProgram refuses it by name.
    if (kind == kBankValues || kind == kBankOpaque) {
        readBank(in, preset);
    } else {
        readProgram(in, preset, false);
    }
    // The record must fill the file: its size field was matched to its content, so anything left
    // belongs to nothing.
    if (in.left() > 0) throw in.fail(std::to_string(in.left()) + " bytes after the end of the preset's record");
    if (preset.bank && !preset.opaque) preset.count = static_cast<int32_t>(preset.programs.size());
    return preset;
}

std::vector<uint8_t> serializePreset(const Preset& preset) {
    std::vector<uint8_t> out;
    if (!preset.bank) {
        // A preset without a program still gives a complete record, with an empty name and, in the
        // value form, no values.
        writeProgram(out, preset, preset.programs.empty() ? PresetProgram{} : preset.programs.front(), preset.opaque);
        return out;
    }
    put(out, kRecordMagic);
    put(out, 0);
    put(out, preset.opaque ? kBankOpaque : kBankValues);
    // A known current program needs version 2, as version 1 has no place for it; -1 therefore
    // selects version 1.
    const bool withCurrent = preset.currentProgram >= 0;
    put(out, withCurrent ? 2 : 1);
    put(out, static_cast<uint32_t>(preset.pluginId));
    put(out, static_cast<uint32_t>(preset.pluginVersion));
    put(out, static_cast<uint32_t>(preset.opaque ? preset.count : preset.programs.size()));
    put(out, withCurrent ? static_cast<uint32_t>(preset.currentProgram) : 0);
    // With the word just written this makes up the 128 reserved bytes.
    out.insert(out.end(), kReservedBytes - 4, 0);
    if (preset.opaque) {
        put(out, static_cast<uint32_t>(preset.data.size()));
        out.insert(out.end(), preset.data.begin(), preset.data.end());
    } else {
        for (const PresetProgram& program : preset.programs) writeProgram(out, preset, program, false);
    }
    // The programs inside have closed their own records, so the bank's size covers them whole.
    closeRecord(out, 0);
    return out;
}
