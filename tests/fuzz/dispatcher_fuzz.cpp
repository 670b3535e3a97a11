// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
#include "dispatcher_fuzz.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "host_callback.h"
#include "plugin_library.h"

namespace {

// Decodes the input bytes into plug-in calls and checks what comes back. runDispatcherInput picks
// a library, sizes and fills the audio buffers of a new Session, opens an effect, and then lets
// Reader choose the calls until the bytes or the call limit run out. The library must be set
// before open(), and the buffers sized before refillInput() writes them. Loaded libraries are
// shared by later inputs, while the Session is not. A failed check aborts the process.
constexpr size_t kMaxFrames = 8192;
// Bytes beyond an opcode's text capacity still belong to this buffer, so an overrun can be found
// by inspection.
constexpr size_t kTextBytes = 1024;
constexpr unsigned char kSentinel = 0xA5;

[[noreturn]] void fail(const std::string& what) {
    std::fprintf(stderr, "dispatcher fuzz: %s\n", what.c_str());
    std::abort();
}

std::vector<std::string> products() {
    std::vector<std::string> names;
    std::stringstream list(SUITE_FUZZ_PLUGINS);
    std::string name;
    while (std::getline(list, name, ','))
        if (!name.empty()) names.push_back(name);
    return names;
}

// Wraps the number round the product list, so with three products 7 selects the second. Each
// library is loaded on first use and kept in a static, so the returned reference outlives the
// Session.
const PluginLibrary& library(size_t which) {
    static const std::vector<std::string> names = products();
    static std::vector<std::unique_ptr<PluginLibrary>> loaded(names.size());
    // Must precede the modulo, which would divide by zero on an empty list.
    if (names.empty()) fail("no plug-ins in this build");
    which %= names.size();
    if (!loaded[which]) {
        std::string error;
        loaded[which] = PluginLibrary::load(std::string(SUITE_PLUGIN_DIR) + "/" + names[which] + ".so", error);
        if (!loaded[which]) fail("cannot load " + names[which] + ": " + error);
    }
    return *loaded[which];
}

// Reads the input front to back and yields zeros past its end, so a call begun on the last byte
// still gets all its arguments.
class Reader {
public:
    Reader(const uint8_t* data, size_t size) : data(data), size(size) {}
    bool done() const { return at >= size; }
    uint8_t byte() { return at < size ? data[at++] : 0; }
    template <class T>
    T raw() {
        // Copying raw bytes lets a float take any bit pattern, including NaN and infinity.
        T value{};
        unsigned char bytes[sizeof(T)];
        for (unsigned char& b : bytes) b = byte();
        std::memcpy(&value, bytes, sizeof(T));
        return value;
    }

private:
    const uint8_t* data;
    size_t size;
    size_t at = 0;
};

// Capacity of the text an opcode writes (0: not a text query).
size_t textCapacity(int32_t opcode) {
    switch (opcode) {
        case effGetProgramName:
        case effGetParamLabel:
        case effGetParamDisplay:
        case effGetParamName:
        case effGetProgramNameIndexed: return kProgramNameSize;
        case effGetEffectName: return kEffectNameSize;
        case effGetVendorString:
        case effGetProductString: return kVendorTextSize;
        default: return 0;
    }
}

// Holds one effect and the memory its calls receive. Events, slots and arrangements are members,
// so pointers to them remain valid after a dispatch returns.
struct Session {
    AEffect* effect = nullptr;
    const PluginLibrary* lib = nullptr;
    std::vector<float> in[2], out[2];
    char text[kTextBytes];
    void* slots[4] = {};
    std::vector<char> events;
    std::vector<VstMidiEvent> midi;
    // Room for the 8 bytes before the speakers and for two speakers; the channel count set in
    // dispatch() has to match.
    alignas(VstSpeakerArrangement) char arrangements[2][8 + 2 * sizeof(VstSpeakerProperties)];

    void open() {
        effect = lib->entry()(HostCallback::callback);
        if (effect == nullptr) fail("main returned null");
    }
    void close() {
        if (effect) effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f);
        // Dropping the pointer makes a second close() do nothing.
        effect = nullptr;
    }

    void buildEvents(Reader& reader) {
        const size_t count = reader.byte() % 16;
        // Up to 15 events. Both vectors get their final size before any address is taken, since
        // growing them later would leave the stored pointers dangling.
        midi.assign(count, VstMidiEvent{});
        events.assign(sizeof(VstEvents) + sizeof(VstEvent*) * count, 0);
        auto* list = reinterpret_cast<VstEvents*>(events.data());
        list->numEvents = static_cast<int32_t>(count);
        for (size_t i = 0; i < count; ++i) {
            const uint8_t kind = reader.byte();
            // Kinds 200 to 255 become the type itself, so some events are not MIDI though their
            // memory is a full MIDI event.
            midi[i].type = kind < 200 ? kVstMidiType : kind;
            midi[i].byteSize = sizeof(VstMidiEvent);
            midi[i].deltaFrames = reader.raw<int16_t>();
            for (char& c : midi[i].midiData) c = static_cast<char>(reader.byte());
            eventSlots(list)[i] = reinterpret_cast<VstEvent*>(&midi[i]);
        }
    }

    void dispatch(Reader& reader) {
        const uint8_t pick = reader.byte();
        // Picks below 240 fold onto opcodes 0 to 79, so 85 gives 5; the other 16 picks read an
        // arbitrary 32-bit opcode.
        const int32_t opcode = pick < 240 ? pick % 80 : reader.raw<int32_t>();
        const int32_t index = reader.byte() < 224 ? static_cast<int8_t>(reader.byte()) : reader.raw<int32_t>();
        intptr_t value = reader.byte() < 224 ? static_cast<int8_t>(reader.byte()) : reader.raw<int32_t>();
        // Half the choices give multiples of 8 up to 524280, which reaches rates such as 48000;
        // the rest are any float bits.
        const float opt = reader.byte() < 128 ? static_cast<float>(reader.raw<uint16_t>()) * 8.0f : reader.raw<float>();

        // Every pointer the opcode may read or write is valid.
        std::memset(text, kSentinel, sizeof text);
        const size_t textLength = reader.byte() % 64;
        // Setting the lowest bit keeps each byte non-zero, so the string ends exactly at
        // textLength.
        for (size_t i = 0; i < textLength; ++i) text[i] = static_cast<char>(reader.byte() | 1);
        text[textLength] = '\0';
        void* ptr = text;
        std::memset(slots, 0, sizeof slots);
        std::memset(arrangements, 0, sizeof arrangements);
        switch (opcode) {
            // The old instance is gone after this opcode, so a new one is opened for the remaining
            // calls.
            case effClose:
                close();
                open();
                return;
            case effProcessEvents:
                buildEvents(reader);
                ptr = events.data();
                break;
            case effGetChunk:
            case effEditGetRect: ptr = slots; break;
            // The value is the chunk's byte count and must stay inside the text buffer: -1 becomes
            // 1023.
            case effSetChunk: value = static_cast<intptr_t>(static_cast<size_t>(value) % sizeof text); break;
            // The arrangement opcodes take a pointer in value as well as in ptr, so both must
            // replace the decoded numbers.
            case effGetSpeakerArrangement:
                value = reinterpret_cast<intptr_t>(&slots[0]);
                ptr = &slots[1];
                break;
            case effSetSpeakerArrangement:
                for (auto& a : arrangements) reinterpret_cast<VstSpeakerArrangement*>(a)->numChannels = 2;
                value = reinterpret_cast<intptr_t>(arrangements[0]);
                ptr = arrangements[1];
                break;
            default: break;
        }
        // One choice in sixteen passes null instead, except for the two arrangement opcodes.
        if (reader.byte() < 16 && opcode != effGetSpeakerArrangement && opcode != effSetSpeakerArrangement)
            ptr = nullptr;
        effect->dispatcher(effect, opcode, index, value, ptr, opt);

        // The scan also skips the text placed before the call, which is not sentinel either: with
        // 63 characters it starts no earlier than byte 64.
        const size_t capacity = textCapacity(opcode);
        if (capacity > 0 && ptr == text)
            for (size_t i = std::max(capacity, textLength + 1); i < sizeof text; ++i)
                if (static_cast<unsigned char>(text[i]) != kSentinel)
                    fail("opcode " + std::to_string(opcode) + " wrote byte " + std::to_string(i));
    }

    void render(Reader& reader, bool accumulating) {
        // Mostly 0 to 8192 frames, the full buffer included; 16 of 256 choices give zero or a
        // negative count down to -255.
        const int32_t frames =
            reader.byte() < 240 ? reader.raw<uint16_t>() % (kMaxFrames + 1) : -static_cast<int32_t>(reader.byte());
        const bool inPlace = reader.byte() < 64;
        float* inputs[2] = {in[0].data(), in[1].data()};
        float* outputs[2] = {inPlace ? in[0].data() : out[0].data(), inPlace ? in[1].data() : out[1].data()};
        if (accumulating)
            effect->process(effect, inputs, outputs, frames);
        else
            effect->processReplacing(effect, inputs, outputs, frames);
        // In-place and accumulating calls leave their results in the buffers. Refilling stops them
        // from feeding or growing through the next block.
        refillInput();
    }

    void refillInput() {
        for (int c = 0; c < 2; ++c)
            for (size_t i = 0; i < kMaxFrames; ++i) {
                in[c][i] = std::sin(0.01f * static_cast<float>(i) * static_cast<float>(c + 1));
                out[c][i] = 0.0f;
            }
    }

    // Valid parameters, a valid rate and a history reset make any instance
    // render finite samples again.
    void checkRecovers() {
        // Spreads the values over 0 to 1 in tenths: parameter 1 gets 0.7 and parameter 2 gets 0.3.
        for (int32_t i = 0; i < effect->numParams; ++i)
            effect->setParameter(effect, i, static_cast<float>((i * 7) % 11) / 10.0f);
        effect->dispatcher(effect, effSetSampleRate, 0, 0, nullptr, 44100.0f);
        effect->dispatcher(effect, effSetBlockSize, 0, 512, nullptr, 0.0f);
        // Switching off and on is the history reset, done after the rate and block size are set.
        effect->dispatcher(effect, effMainsChanged, 0, 0, nullptr, 0.0f);
        effect->dispatcher(effect, effMainsChanged, 0, 1, nullptr, 0.0f);
        float* inputs[2] = {in[0].data(), in[1].data()};
        float* outputs[2] = {out[0].data(), out[1].data()};
        for (int block = 0; block < 4; ++block) {
            effect->processReplacing(effect, inputs, outputs, 1024);
            for (int c = 0; c < 2; ++c)
                for (size_t i = 0; i < 1024; ++i)
                    if (!std::isfinite(out[c][i])) fail("non-finite output after valid values again");
        }
    }
};

}  // namespace

void runDispatcherInput(const uint8_t* data, size_t size) {
    Reader reader(data, size);
    Session session;
    // The first byte alone selects the plug-in, which lets the seeded driver take them in turn.
    session.lib = &library(reader.byte());
    for (int c = 0; c < 2; ++c) {
        session.in[c].resize(kMaxFrames);
        session.out[c].resize(kMaxFrames);
    }
    session.refillInput();
    session.open();
    // Each round consumes at least one byte; the limit bounds the time a long input can take.
    for (int calls = 0; !reader.done() && calls < 2000; ++calls) {
        const uint8_t kind = reader.byte() % 10;
        // Fetched anew each round because a dispatched effClose replaces the effect.
        AEffect* e = session.effect;
        switch (kind) {
            case 0:
            case 1:
            case 2:
            case 3: session.dispatch(reader); break;
            case 4: {
                // Signed, so the index runs from -128 to 127 and may miss the parameter range on
                // either side.
                const int32_t index = static_cast<int8_t>(reader.byte());
                const float value = reader.byte() < 128 ? reader.byte() / 255.0f : reader.raw<float>();
                e->setParameter(e, index, value);
                break;
            }
            case 5: e->getParameter(e, static_cast<int8_t>(reader.byte())); break;
            case 6:
            case 7: session.render(reader, false); break;
            default: session.render(reader, true); break;
        }
    }
    session.checkRecovers();
    session.close();
    // The host object is shared by all inputs; clearing it after close() also removes what closing
    // left there.
    HostCallback::instance().clear();
}
