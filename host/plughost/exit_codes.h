// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// plughost's exit codes, as the README lists them.
#pragma once

enum class ExitCode : int {
    Success = 0,
    Usage = 1,         // the command line asks for something impossible
    InputOutput = 2,   // an audio, text or picture file cannot be read or written
    PluginFailed = 3,  // a plug-in cannot be found, loaded or used, or it crashed
};

inline int exitStatus(ExitCode code) { return static_cast<int>(code); }
