// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// The format's strings are UTF-16 (int16_t units, NUL-terminated); ours are
// UTF-8. Both conversions cut what does not fit and always terminate.
#pragma once

#include <cstdint>

// UTF-8 to UTF-16 (capacity units, NUL included; a malformed byte becomes
// U+FFFD). A null source writes "".
void copyToUtf16(int16_t* dst, int capacity, const char* src);

// UTF-16 to UTF-8 (capacity bytes, NUL included), reading at most
// sourceCapacity units of src; an unpaired surrogate becomes U+FFFD.
void copyFromUtf16(char* dst, int capacity, const int16_t* src, int sourceCapacity);
