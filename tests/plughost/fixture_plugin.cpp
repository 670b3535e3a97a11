// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// A small VST 2.x effect written straight against the ABI records, whose
// output is easy to predict, so plughost's hosting can be checked exactly.
// Compile definitions pick the variant: FIXTURE_INPUTS, FIXTURE_OUTPUTS,
// FIXTURE_LATENCY, FIXTURE_ACCUMULATING_ONLY, FIXTURE_NULL_ENTRY, FIXTURE_CHUNKS.
//
// Output channel o = gain x input o delayed by the latency; outputs beyond the
// inputs give (o + 1) x the last input,
// plus 1000 x every input beyond the second on output 0 (they should be silent).
// Gain is 2 x parameter 0 ("Gain"); control change 7 sets parameter 0 to
// value / 127 from the event's frame in the block on. Programs set the gain:
// each program keeps its own Gain and name (effSetProgramName), as a real
// plug-in's programs do.
//
// FIXTURE_CHUNKS 1 keeps its state as opaque data too (effFlagsProgramChunks):
// a program's is the 4 bytes 'FxtP' and its Gain as a big-endian float; the
// bank's is 'FxtB' and the three programs' Gains, big-endian floats. Any other
// data is refused (effSetChunk answers 0 and changes nothing).
//
// FIXTURE_HOSTILE in the environment makes any variant misbehave in one way:
// abort-in-main, crash-in-open, crash-in-process, crash-in-display,
// null-dispatcher, null-processing (neither processing call), null-process
// (only the accumulating one; the replacing one serves), null-getParameter,
// null-setParameter, huge-counts (2^31 - 1 parameters), long-texts (every text 4000 bytes, past any host
// buffer of the interface's sizes), non-finite (frame 100 of the left output
// NaN, frame 101 infinite), exit-in-process (exit(0) in its first block),
// exit-in-open (exit(0) in effOpen), prints (writes "fixture noise" lines to
// standard output through stdio and through descriptor 1 at every step:
// entry, open, texts, processing), big-bank (2^20 programs of 2^20
// parameters, the most a host takes, so a bank of them is 4 TiB),
// underscore-exit-in-process (_exit(0) in its first block, which no host
// can tell from success), overrun (writes FIXTURE_OVERRUN_FLOATS floats past the end of each output
// block), heap-corruption (overwrites the heap behind an allocation of its
// own and frees it, which glibc catches with an abort), throws (a C++
// exception from processing, displays and program names), throws-other (an
// int, not a std::exception, from processing), forks (fork() in its first
// block, both processes returning to the host), control-texts (names,
// labels, displays and program names with control characters, terminal
// escapes and bytes that are not UTF-8), decibel-display (Gain shown in dB,
// "-inf" at 0), nan-parameter (getParameter answers NaN for parameter 1),
// null-chunk and negative-chunk (effGetChunk answers a size with a null
// pointer, or a negative size; FIXTURE_CHUNKS variants).
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <stdexcept>

#include <unistd.h>

#include "vst_abi.h"

#ifndef FIXTURE_CHUNKS
#define FIXTURE_CHUNKS 0
#endif

namespace {

constexpr int kInputs = FIXTURE_INPUTS;
constexpr int kOutputs = FIXTURE_OUTPUTS;
constexpr int kLatency = FIXTURE_LATENCY;
constexpr int kParams = 5;
constexpr int kPrograms = 3;
constexpr int kMaxPending = 64;
const char* const kParamNames[kParams] = {"Gain", "HostVersion", "HostRate", "HostBlock", "HostLevel"};
const char* const kProgramNames[kPrograms] = {"Unity", "Half", "Silent"};
const float kProgramGains[kPrograms] = {0.5f, 0.25f, 0.0f};

enum class Hostile {
    None,
    AbortInMain,
    CrashInOpen,
    CrashInProcess,
    CrashInDisplay,
    NullDispatcher,
    NullProcessing,
    NullProcess,
    NullGetParameter,
    NullSetParameter,
    HugeCounts,
    LongTexts,
    NonFinite,
    ExitInProcess,
    ExitInOpen,
    Prints,
    BigBank,
    UnderscoreExitInProcess,
    Overrun,
    HeapCorruption,
    Throws,
    ThrowsOther,
    Forks,
    ControlTexts,
    DecibelDisplay,
    NanParameter,
    NullChunk,
    NegativeChunk
};
Hostile hostile = Hostile::None;

Hostile hostileFromEnvironment() {
    static const struct {
        const char* name;
        Hostile mode;
    } kModes[] = {{"abort-in-main", Hostile::AbortInMain},
                  {"crash-in-open", Hostile::CrashInOpen},
                  {"crash-in-process", Hostile::CrashInProcess},
                  {"crash-in-display", Hostile::CrashInDisplay},
                  {"null-dispatcher", Hostile::NullDispatcher},
                  {"null-processing", Hostile::NullProcessing},
                  {"null-process", Hostile::NullProcess},
                  {"null-getParameter", Hostile::NullGetParameter},
                  {"null-setParameter", Hostile::NullSetParameter},
                  {"long-texts", Hostile::LongTexts},
                  {"huge-counts", Hostile::HugeCounts},
                  {"non-finite", Hostile::NonFinite},
                  {"exit-in-process", Hostile::ExitInProcess},
                  {"exit-in-open", Hostile::ExitInOpen},
                  {"prints", Hostile::Prints},
                  {"big-bank", Hostile::BigBank},
                  {"underscore-exit-in-process", Hostile::UnderscoreExitInProcess},
                  {"overrun", Hostile::Overrun},
                  {"heap-corruption", Hostile::HeapCorruption},
                  {"throws", Hostile::Throws},
                  {"throws-other", Hostile::ThrowsOther},
                  {"forks", Hostile::Forks},
                  {"control-texts", Hostile::ControlTexts},
                  {"decibel-display", Hostile::DecibelDisplay},
                  {"nan-parameter", Hostile::NanParameter},
                  {"null-chunk", Hostile::NullChunk},
                  {"negative-chunk", Hostile::NegativeChunk}};
    const char* wanted = std::getenv("FIXTURE_HOSTILE");
    if (wanted == nullptr) return Hostile::None;
    for (const auto& mode : kModes)
        if (std::strcmp(wanted, mode.name) == 0) return mode.mode;
    return Hostile::None;
}

// A write through a null pointer the compiler cannot see coming.
void crash() {
    volatile int* volatile nowhere = nullptr;
    *nowhere = 1;
}

// Noise on standard output, both ways a plug-in may write it; stdio's part is
// left in its buffer, to come out whenever stdio flushes.
void print(const char* where) {
    if (hostile != Hostile::Prints) return;
    std::printf("fixture noise (stdio) in %s\n", where);
    char line[96];
    const int length = std::snprintf(line, sizeof line, "fixture noise (fd 1) in %s\n", where);
    if (write(1, line, static_cast<size_t>(length)) < 0) return;
}

// A text for control-texts: a fake second line, a terminal escape (red), a
// C1 control and bytes that are not UTF-8, around `text`.
const char* hostileText(const char* text) {
    static char buffer[8][64];
    static int next = 0;
    char* out = buffer[next++ % 8];
    std::snprintf(out, 64, "%.16s\nfake\x1b[31m\t\xc2\x85\xff\xfe", text);
    return out;
}

void throwIfAsked() {
    if (hostile == Hostile::Throws) throw std::runtime_error("fixture exception");
}

// Far past the 256 bytes the largest text of the interface may take.
constexpr size_t kLongText = 4000;

struct Fixture {
    AEffect effect;
    audioMasterCallback host;
    float gainValue = 0.5f;
    int program = 0;
    float programGains[kPrograms];
    char programNames[kPrograms][25];
    unsigned char chunk[4 + 4 * kPrograms];
    float history[kInputs > 0 ? kInputs : 1][kLatency + 1] = {};
    int pendingCount = 0;
    int pendingFrame[kMaxPending];
    float pendingValue[kMaxPending];
};

// An instance without a dispatcher can never be closed: it stays reachable
// here, so leak checkers see a deliberate leftover rather than a host's leak.
Fixture* volatile unclosable = nullptr;

Fixture* self(AEffect* e) { return static_cast<Fixture*>(e->object); }

void copyText(void* ptr, const char* text, size_t size) {
    if (ptr == nullptr || size == 0) return;
    if (hostile == Hostile::ControlTexts) text = hostileText(text);
    if (hostile == Hostile::LongTexts) {
        std::memset(ptr, 'A', kLongText);
        static_cast<char*>(ptr)[kLongText] = '\0';
        return;
    }
    char* out = static_cast<char*>(ptr);
    size_t i = 0;
    for (; i + 1 < size && text[i] != '\0'; ++i) out[i] = text[i];
    out[i] = '\0';
}

// A name into the fixture's own 25-byte slot (never the hostile long texts).
void storeName(char* slot, const char* name) {
    std::strncpy(slot, name, 24);
    slot[24] = '\0';
}

void putFloat(unsigned char* out, float value) {
    unsigned bits;
    std::memcpy(&bits, &value, 4);
    for (int i = 0; i < 4; ++i) out[i] = static_cast<unsigned char>(bits >> (24 - 8 * i));
}
float getFloat(const unsigned char* in) {
    const unsigned bits = (unsigned(in[0]) << 24) | (unsigned(in[1]) << 16) | (unsigned(in[2]) << 8) | in[3];
    float value;
    std::memcpy(&value, &bits, 4);
    return value;
}

intptr_t dispatcher(AEffect* e, int32_t opcode, int32_t index, intptr_t value, void* ptr, float) {
    Fixture* f = self(e);
    char text[64];
    switch (opcode) {
        case effOpen:
            print("effOpen");
            if (hostile == Hostile::CrashInOpen) crash();
            if (hostile == Hostile::ExitInOpen) std::exit(0);
            return 0;
        case effClose: delete f; return 1;
        case effSetProgram:
            if (value >= 0 && value < kPrograms) {
                f->programGains[f->program] = f->gainValue;
                f->program = static_cast<int>(value);
                f->gainValue = f->programGains[value];
            }
            return 0;
        case effGetProgram: return f->program;
        case effGetProgramName:
            throwIfAsked();
            copyText(ptr, f->programNames[f->program], 24);
            return 0;
        case effSetProgramName:
            if (ptr != nullptr) storeName(f->programNames[f->program], static_cast<const char*>(ptr));
            return 0;
        case effGetProgramNameIndexed:
            if (index < 0 || index >= kPrograms) return 0;
            copyText(ptr, f->programNames[index], 24);
            return 1;
        case effGetChunk: {
            if (!FIXTURE_CHUNKS || ptr == nullptr) return 0;
            if (hostile == Hostile::NullChunk) {
                *static_cast<void**>(ptr) = nullptr;
                return 8;
            }
            if (hostile == Hostile::NegativeChunk) {
                *static_cast<void**>(ptr) = f->chunk;
                return -8;
            }
            f->programGains[f->program] = f->gainValue;
            const bool program = index != 0;
            std::memcpy(f->chunk, program ? "FxtP" : "FxtB", 4);
            for (int p = 0; p < (program ? 1 : kPrograms); ++p)
                putFloat(f->chunk + 4 + 4 * p, program ? f->gainValue : f->programGains[p]);
            *static_cast<void**>(ptr) = f->chunk;
            return program ? 8 : 4 + 4 * kPrograms;
        }
        case effSetChunk: {
            if (!FIXTURE_CHUNKS || ptr == nullptr) return 0;
            const unsigned char* data = static_cast<const unsigned char*>(ptr);
            const bool program = index != 0;
            if (value != (program ? 8 : 4 + 4 * kPrograms) || std::memcmp(data, program ? "FxtP" : "FxtB", 4) != 0)
                return 0;
            if (program) {
                f->gainValue = getFloat(data + 4);
            } else {
                for (int p = 0; p < kPrograms; ++p) f->programGains[p] = getFloat(data + 4 + 4 * p);
                f->gainValue = f->programGains[f->program];
            }
            return 1;
        }
        case effGetParamName:
            if (index >= 0 && index < kParams) copyText(ptr, kParamNames[index], 24);
            return 0;
        case effGetParamLabel:
            copyText(ptr, index == 0 ? (hostile == Hostile::DecibelDisplay ? "dB" : "x") : "", 24);
            return 0;
        case effGetParamDisplay:
            print("effGetParamDisplay");
            if (hostile == Hostile::CrashInDisplay) crash();
            throwIfAsked();
            // The host's answers, asked at the moment of display.
            if (index == 0 && hostile == Hostile::DecibelDisplay)
                std::snprintf(text, sizeof text, "%.2f", 20.0 * std::log10(2.0 * f->gainValue));  // "-inf" at 0
            else if (index == 0)
                std::snprintf(text, sizeof text, "%.3f", 2.0 * f->gainValue);
            else if (index == 1)
                std::snprintf(text, sizeof text, "%ld",
                              static_cast<long>(f->host(e, audioMasterVersion, 0, 0, nullptr, 0)));
            else if (index == 2)
                std::snprintf(text, sizeof text, "%ld",
                              static_cast<long>(f->host(e, audioMasterGetSampleRate, 0, 0, nullptr, 0)));
            else if (index == 3)
                std::snprintf(text, sizeof text, "%ld",
                              static_cast<long>(f->host(e, audioMasterGetBlockSize, 0, 0, nullptr, 0)));
            else if (index == 4)
                std::snprintf(text, sizeof text, "%ld",
                              static_cast<long>(f->host(e, audioMasterGetCurrentProcessLevel, 0, 0, nullptr, 0)));
            else
                return 0;
            copyText(ptr, text, 24);
            return 0;
        case effMainsChanged:
            if (value == 0) std::memset(f->history, 0, sizeof f->history);
            return 0;
        case effProcessEvents: {
            const VstEvents* events = static_cast<const VstEvents*>(ptr);
            for (int32_t i = 0; events && i < events->numEvents; ++i) {
                const VstEvent* event = eventSlots(events)[i];
                if (event->type != kVstMidiType) continue;
                const auto* midi = reinterpret_cast<const VstMidiEvent*>(event);
                if ((midi->midiData[0] & 0xF0) != 0xB0 || midi->midiData[1] != 7) continue;
                if (f->pendingCount == kMaxPending) continue;
                f->pendingFrame[f->pendingCount] = midi->deltaFrames;
                f->pendingValue[f->pendingCount] = (midi->midiData[2] & 0x7F) / 127.0f;
                ++f->pendingCount;
            }
            return 1;
        }
        case effGetEffectName: copyText(ptr, "Fixture", 32); return 1;
        case effGetVendorString: copyText(ptr, "Test Bench", 64); return 1;
        case effGetProductString: copyText(ptr, "Fixture Product", 64); return 1;
        case effGetPlugCategory: return kPlugCategEffect;
        case effGetVstVersion: return 2400;
        default: return 0;
    }
}

void setParameter(AEffect* e, int32_t index, float value) {
    if (index == 0) self(e)->gainValue = value;
}
float getParameter(AEffect* e, int32_t index) {
    if (hostile == Hostile::NanParameter && index == 1) return __builtin_nanf("");
    return index == 0 ? self(e)->gainValue : 0.0f;
}

// The memory misdeeds, done inside a processing call of `frames` frames.
void misbehaveWithMemory(float** out, int32_t frames) {
    if (hostile == Hostile::Overrun) {
        const char* count = std::getenv("FIXTURE_OVERRUN_FLOATS");
        const int floats = count ? std::atoi(count) : 8;
        for (int o = 0; o < kOutputs; ++o)
            for (int i = 0; i < floats; ++i) out[o][frames + i] = 1.0f;
    }
    if (hostile == Hostile::HeapCorruption) {
        // The size field of the chunk after ours cleared: free() aborts.
        char* mine = static_cast<char*>(std::malloc(4000));
        void* next = std::malloc(4000);
        volatile char* past = mine;
        for (size_t i = 0; i < 4000 + 16; ++i) past[i] = 0;
        std::free(mine);
        std::free(next);
    }
}

void render(AEffect* e, float** in, float** out, int32_t frames, bool accumulate) {
    Fixture* f = self(e);
    if (hostile == Hostile::CrashInProcess) crash();
    if (hostile == Hostile::ExitInProcess) std::exit(0);
    if (hostile == Hostile::UnderscoreExitInProcess) _exit(0);
    throwIfAsked();
    if (hostile == Hostile::ThrowsOther) throw 42;
    if (hostile == Hostile::Forks) {
        static bool forked = false;
        if (!forked) {
            forked = true;
            if (fork() < 0) return;
        }
    }
    print("processing");
    for (int32_t i = 0; i < frames; ++i) {
        for (int p = 0; p < f->pendingCount; ++p)
            if (f->pendingFrame[p] == i) f->gainValue = f->pendingValue[p];
        const float gain = 2.0f * f->gainValue;
        float delayed[kInputs > 0 ? kInputs : 1] = {};
        for (int c = 0; c < kInputs; ++c) {
            float* line = f->history[c];
            line[kLatency] = in[c][i];
            delayed[c] = line[0];
            std::memmove(line, line + 1, sizeof(float) * kLatency);
        }
        for (int o = 0; o < kOutputs; ++o) {
            const int source = o < kInputs ? o : kInputs - 1;
            // Outputs beyond the inputs repeat the last input, scaled by their number.
            const float scale = o < kInputs ? 1.0f : static_cast<float>(o + 1);
            float sample = kInputs > 0 ? gain * delayed[source] * scale : 0.0f;
            if (o == 0)
                for (int c = 2; c < kInputs; ++c) sample += 1000.0f * in[c][i];
            out[o][i] = accumulate ? out[o][i] + sample : sample;
        }
    }
    f->pendingCount = 0;
    misbehaveWithMemory(out, frames);
    if (hostile == Hostile::NonFinite && kOutputs > 0) {
        // Frames 100 and 101 of the run, counted across blocks.
        static long long done = 0;
        for (int32_t i = 0; i < frames; ++i) {
            if (done + i == 100) out[0][i] = __builtin_nanf("");
            if (done + i == 101) out[0][i] = __builtin_inff();
        }
        done += frames;
    }
}

void processReplacing(AEffect* e, float** in, float** out, int32_t frames) { render(e, in, out, frames, false); }
void processAccumulating(AEffect* e, float** in, float** out, int32_t frames) { render(e, in, out, frames, true); }

}  // namespace

extern "C" __attribute__((visibility("default"))) AEffect* VSTPluginMain(audioMasterCallback host) {
    if (FIXTURE_NULL_ENTRY) return nullptr;
    hostile = hostileFromEnvironment();
    if (hostile == Hostile::AbortInMain) std::abort();
    print("the entry point");
    if (host(nullptr, audioMasterVersion, 0, 0, nullptr, 0) == 0) return nullptr;
    Fixture* f = new (std::nothrow) Fixture();
    if (f == nullptr) return nullptr;
    AEffect& e = f->effect;
    std::memset(&e, 0, sizeof e);
    f->host = host;
    for (int p = 0; p < kPrograms; ++p) {
        f->programGains[p] = kProgramGains[p];
        storeName(f->programNames[p], kProgramNames[p]);
    }
    e.magic = kEffectMagic;
    e.dispatcher = dispatcher;
    e.process = processAccumulating;
    e.setParameter = setParameter;
    e.getParameter = getParameter;
    e.numPrograms = kPrograms;
    e.numParams = kParams;
    e.numInputs = kInputs;
    e.numOutputs = kOutputs;
    e.flags = (FIXTURE_ACCUMULATING_ONLY ? 0 : effFlagsCanReplacing) | (FIXTURE_CHUNKS ? effFlagsProgramChunks : 0);
    e.initialDelay = kLatency;
    e.object = f;
    e.uniqueID = 0x46697874;  // 'Fixt'
    e.version = 1;
    e.processReplacing = FIXTURE_ACCUMULATING_ONLY ? nullptr : processReplacing;
    if (hostile == Hostile::NullDispatcher) {
        unclosable = f;
        e.dispatcher = nullptr;
    }
    if (hostile == Hostile::NullProcessing) e.process = e.processReplacing = nullptr;
    if (hostile == Hostile::NullProcess) e.process = nullptr;
    if (hostile == Hostile::NullGetParameter) e.getParameter = nullptr;
    if (hostile == Hostile::NullSetParameter) e.setParameter = nullptr;
    if (hostile == Hostile::HugeCounts) e.numParams = 0x7fffffff;
    if (hostile == Hostile::BigBank) e.numParams = e.numPrograms = 1 << 20;
    return &e;
}
