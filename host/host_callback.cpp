// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
#include "host_callback.h"

#include <cstring>

#include "text.h"

namespace {
// Answers the queries a plug-in sends its host and logs the calls. The static callback() has the
// plain function shape an effect can call, so it forwards to the one shared instance, where
// answer() records the call and then picks the reply by opcode. The setters change what later
// queries get, while calls() and callsWithOpcode() hand out copies of the log. One mutex guards
// both the settings and the log, so plug-in threads and the host's own may use them at once.
const char* const kHostCanDo[] = {"sendVstEvents",    "sendVstMidiEvent",    "sendVstTimeInfo",
                                  "receiveVstEvents", "receiveVstMidiEvent", "supplyIdle",
                                  "sizeWindow",       "startStopProcess",    "shellCategory"};
}

HostCallback& HostCallback::instance() {
    // Built on first use; C++ makes this initialisation happen once even when several threads
    // arrive together.
    static HostCallback host;
    return host;
}

intptr_t VST_CALL HostCallback::callback(AEffect* effect, int32_t opcode, int32_t index, intptr_t value, void* ptr,
                                         float opt) {
    return instance().answer(effect, opcode, index, value, ptr, opt);
}

intptr_t HostCallback::answer(AEffect* effect, int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt) {
    std::lock_guard<std::mutex> lock(mutex);
    // The log keeps the first 100000 calls and drops later ones, which still get their answer. ptr
    // is kept as a bare address, so what it pointed to may be gone when the log is read.
    if (recorded.size() < 100000) recorded.push_back({effect, opcode, index, value, ptr, opt});
    switch (opcode) {
        case audioMasterVersion: return versionAnswer;
        case audioMasterCurrentId: return 0;
        case audioMasterGetSampleRate: return static_cast<intptr_t>(sampleRate);
        case audioMasterGetBlockSize: return blockSize;
        case audioMasterGetCurrentProcessLevel: return processLevel;
        case audioMasterGetAutomationState: return 1;  // off
        case audioMasterWantMidi: return 1;
        case audioMasterGetVendorString: copyText(static_cast<char*>(ptr), "Fernwick Audio", kVendorTextSize); return 1;
        case audioMasterGetProductString: copyText(static_cast<char*>(ptr), "plughost", kVendorTextSize); return 1;
        case audioMasterGetVendorVersion: return 1000;
        case audioMasterCanDo:
            if (ptr == nullptr) return 0;
            for (const char* keyword : kHostCanDo)
                if (std::strcmp(static_cast<const char*>(ptr), keyword) == 0) return 1;
            return 0;
        case audioMasterGetLanguage: return 1;  // English
        default: return 0;                      // get-time and the rest: null / not supported
    }
}

void HostCallback::setVersionAnswer(intptr_t version) {
    std::lock_guard<std::mutex> l(mutex);
    versionAnswer = version;
}
void HostCallback::setSampleRate(double rate) {
    std::lock_guard<std::mutex> l(mutex);
    sampleRate = rate;
}
void HostCallback::setBlockSize(int32_t frames) {
    std::lock_guard<std::mutex> l(mutex);
    blockSize = frames;
}
void HostCallback::setProcessLevel(intptr_t level) {
    std::lock_guard<std::mutex> l(mutex);
    processLevel = level;
}

std::vector<HostCall> HostCallback::calls() const {
    // The copy is made under the lock, so the caller can walk it while plug-ins go on adding
    // calls.
    std::lock_guard<std::mutex> lock(mutex);
    return recorded;
}

std::vector<HostCall> HostCallback::callsWithOpcode(int32_t opcode) const {
    std::lock_guard<std::mutex> lock(mutex);
    std::vector<HostCall> result;
    for (const HostCall& call : recorded)
        if (call.opcode == opcode) result.push_back(call);
    return result;
}

void HostCallback::clear() {
    std::lock_guard<std::mutex> lock(mutex);
    // Makes room again in a full log; the configured answers stay as they are.
    recorded.clear();
}
