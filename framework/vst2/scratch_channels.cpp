// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
#include "scratch_channels.h"

#include <algorithm>

ScratchChannels::ScratchChannels(int32_t requested)
    : frames(std::clamp(requested, kMinFrames, kMaxFrames)), memory(2 * static_cast<size_t>(frames)) {}
