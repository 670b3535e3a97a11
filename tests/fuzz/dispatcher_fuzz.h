// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// The dispatcher fuzz target: an input of bytes becomes a run of host calls
// (any opcode, index, value and opt, every processing call, parameter
// values of any bits) on one instance of one of the suite's plug-ins, always
// with valid buffers. It aborts when a plug-in writes a text past its
// capacity or, once given valid parameters and a rate again, renders
// non-finite output; the sanitizers catch the rest.
#pragma once

#include <cstddef>
#include <cstdint>

void runDispatcherInput(const uint8_t* data, size_t size);
