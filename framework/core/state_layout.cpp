// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
#include "state_layout.h"

#include <cstring>

#include "factory_program_list.h"
#include "float_bits.h"

namespace {

constexpr uint8_t kMagic[4] = {'F', 'w', 'S', 't'};

void put(std::vector<uint8_t>& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

void putText(std::vector<uint8_t>& out, const char* text) {
    const size_t length = std::strlen(text);
    out.push_back(static_cast<uint8_t>(length));
    out.insert(out.end(), text, text + length);
}

// Reads the bytes front to back; every read past the end fails.
class StateReader {
public:
    StateReader(const uint8_t* bytes, size_t size) : at(bytes), left(bytes == nullptr ? 0 : size) {}

    bool number(int bytes, uint32_t* value) {
        if (left < static_cast<size_t>(bytes)) return false;
        uint32_t v = 0;
        for (int i = 0; i < bytes; ++i) v |= static_cast<uint32_t>(at[i]) << (8 * i);
        skip(static_cast<size_t>(bytes));
        *value = v;
        return true;
    }
    // A length-prefixed text, not copied: its start and length.
    bool text(const char** start, size_t* length) {
        uint32_t n = 0;
        if (!number(1, &n) || left < n) return false;
        *start = reinterpret_cast<const char*>(at);
        *length = n;
        skip(n);
        return true;
    }
    bool magic() {
        if (left < sizeof(kMagic) || std::memcmp(at, kMagic, sizeof(kMagic)) != 0) return false;
        skip(sizeof(kMagic));
        return true;
    }
    bool atEnd() const { return left == 0; }

private:
    void skip(size_t n) {
        at += n;
        left -= n;
    }
    const uint8_t* at;
    size_t left;
};

bool sameText(const char* start, size_t length, const char* text) {
    return std::strlen(text) == length && std::memcmp(start, text, length) == 0;
}

int32_t rowOfSymbol(const EffectInfo& info, const char* start, size_t length) {
    for (int32_t i = 0; i < info.numParameters; ++i) {
        if (sameText(start, length, info.parameters[i].port.symbol)) return i;
    }
    return -1;
}

}  // namespace

std::vector<uint8_t> stateBytes(const EffectBody& body, int32_t program) {
    const EffectInfo& info = body.description();
    std::vector<uint8_t> out(kMagic, kMagic + sizeof(kMagic));
    put(out, kStateVersion, 2);
    putText(out, info.key.word);
    put(out, static_cast<uint32_t>(program), 4);
    put(out, static_cast<uint32_t>(info.numParameters), 2);
    for (int32_t i = 0; i < info.numParameters; ++i) {
        putText(out, info.parameters[i].port.symbol);
        put(out, floatBits(body.value(i)), 4);
    }
    return out;
}

bool readState(const EffectInfo& info, const uint8_t* bytes, size_t size, SavedState* state) {
    StateReader in(bytes, size);
    uint32_t version = 0, program = 0, count = 0;
    const char* word = nullptr;
    size_t wordLength = 0;
    if (!in.magic() || !in.number(2, &version) || version < 1 || version > kStateVersion) return false;
    if (!in.text(&word, &wordLength) || !sameText(word, wordLength, info.key.word)) return false;
    if (!in.number(4, &program) || !hasFactoryProgram(info, static_cast<int32_t>(program))) return false;
    if (!in.number(2, &count) || count > static_cast<uint32_t>(kMaxParameters)) return false;
    SavedState read{};
    read.program = static_cast<int32_t>(program);
    const float* programValues = factoryProgramValues(info, read.program);
    bool given[kMaxParameters] = {};
    for (uint32_t n = 0; n < count; ++n) {
        const char* symbol = nullptr;
        size_t length = 0;
        uint32_t bits = 0;
        if (!in.text(&symbol, &length) || !in.number(4, &bits)) return false;
        const int32_t index = rowOfSymbol(info, symbol, length);
        if (index < 0) continue;  // a row this version no longer has
        if (given[index]) return false;
        given[index] = true;
        read.values[index] = floatFromBits(bits);
    }
    if (!in.atEnd()) return false;
    for (int32_t i = 0; i < info.numParameters; ++i) {
        if (!given[i]) read.values[i] = programValues[i];
    }
    *state = read;
    return true;
}

void applyState(EffectBody& body, const SavedState& state) {
    for (int32_t i = 0; i < body.parameterCount; ++i) body.setValue(i, state.values[i]);
}
