// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// The host side of the callback: records every call a plug-in makes and
// answers the queries real plug-ins send (version, rate, block size, process
// level, vendor and product, canDo). One recorder serves the whole process.
#pragma once

#include <cstdint>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "vst_abi.h"

struct HostCall {
    AEffect* effect;
    int32_t opcode;
    int32_t index;
    intptr_t value;
    void* ptr;
    float opt;
};

class HostCallback {
public:
    static HostCallback& instance();
    static intptr_t VST_CALL callback(AEffect* effect, int32_t opcode, int32_t index, intptr_t value, void* ptr,
                                      float opt);

    void setVersionAnswer(intptr_t version);
    void setSampleRate(double rate);
    void setBlockSize(int32_t frames);
    void setProcessLevel(intptr_t level);

    std::vector<HostCall> calls() const;
    std::vector<HostCall> callsWithOpcode(int32_t opcode) const;
    void clear();

private:
    intptr_t answer(AEffect* effect, int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt);

    mutable std::mutex mutex;
    std::vector<HostCall> recorded;
    intptr_t versionAnswer = 2400;
    double sampleRate = 44100.0;
    int32_t blockSize = 512;
    intptr_t processLevel = 0;
};
