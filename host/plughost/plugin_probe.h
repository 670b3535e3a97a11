// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// Opens a plug-in library in a child process and reads its descriptor there,
// so a library that crashes, hangs or is no plug-in at all only fails its own
// probe and never the process that asked.
#pragma once

#include <cstdint>
#include <string>

struct ProbeResult {
    bool ok = false;
    std::string failure;  // why not, when !ok (one line)
    std::string name;     // the effect name (or the file name when it gives none)
    int32_t uniqueId = 0;
    int32_t inputs = 0, outputs = 0, parameters = 0;
};

ProbeResult probePlugin(const std::string& path);
