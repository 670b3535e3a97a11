// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// plughost started in the background, for tests that signal it while it runs
// or read what it cost.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

#include "plughost_run.h"

class RunningPlughost {
public:
    // stdin from `input` (empty: /dev/null), stdout and stderr into files.
    RunningPlughost(const std::vector<std::string>& args, const std::string& input = "",
                    const RunSetting& setting = {});
    ~RunningPlughost();  // kills it if still running
    pid_t pid() const { return child; }
    // Waits for the end; returns the exit code (128 + signal when killed).
    int wait();
    // Largest resident size it reached, in KiB, after wait().
    long peakResidentKiB() const { return peakKiB; }
    std::string err() const;

private:
    ScratchDir capture;
    pid_t child = -1;
    long peakKiB = 0;
};

// Waits (at most `seconds`) for a file whose name contains `part` in `folder`.
bool waitForEntry(const ScratchDir& folder, const std::string& part, double seconds);

// Waits (at most `seconds`) until process `pid` holds a temporary file open in
// `folder`: an unnamed one (O_TMPFILE) or a named ".partial-" one.
bool waitForTemporaryFile(pid_t pid, const ScratchDir& folder, double seconds);
