// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// A MIDI control change from the command line: --cc CHANNEL:CONTROLLER:VALUE[@FRAME].
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

struct ControlChangeOption {
    int channel = 1;  // 1..16
    int controller = 0;
    int value = 0;
    int64_t frame = 0;  // sent with the block that holds this frame
    size_t link = 0;    // the plug-in of a chain that gets it (0: the first)
};

// Throws HostError naming the text and the expected form.
ControlChangeOption parseControlChange(const std::string& text);
