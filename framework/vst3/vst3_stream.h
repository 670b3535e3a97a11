// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// Whole byte blocks through a host's stream (main thread; allocates).
#pragma once

#include <travesty/bstream.h>

#include <cstdint>
#include <vector>

// Everything the stream holds from its position on, up to `limit` bytes;
// false where the stream is null, fails, or holds more than the limit.
bool readWholeStream(v3_bstream** stream, std::vector<uint8_t>& bytes, size_t limit);

// Writes all of `bytes`; false where the stream takes fewer.
bool writeWholeStream(v3_bstream** stream, const std::vector<uint8_t>& bytes);
