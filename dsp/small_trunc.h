// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// std::trunc for values known to lie well inside the int32 range (phases,
// positions): the same result, but a plain conversion instead of a library
// call on x86-64 without SSE4.1.
#pragma once

#include <cstdint>

inline float truncSmall(float x) { return static_cast<float>(static_cast<int32_t>(x)); }
