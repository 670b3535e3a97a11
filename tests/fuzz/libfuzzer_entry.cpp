// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// libFuzzer entry of the dispatcher fuzz target (clang builds only).
#include <cstddef>
#include <cstdint>

#include "dispatcher_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    runDispatcherInput(data, size);
    return 0;
}
