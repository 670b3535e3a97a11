// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// A new file beside a target, written and then renamed over it, so a failed or
// interrupted run never leaves a partial target. Its name fits the folder's
// name limit however long the target's name is, and a signal that ends the run
// removes it (signal_handlers.h).
#pragma once

#include <sys/types.h>

#include <string>

class TemporaryFile {
public:
    // Creates it with `mode` (less the umask). Throws HostError (input/output)
    // naming `target` and the cause.
    explicit TemporaryFile(const std::string& target, mode_t mode = 0666);
    ~TemporaryFile();  // removes it unless committed
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    int fd() const { return descriptor; }
    const std::string& path() const { return temporaryPath; }
    // Closes the descriptor, for writers that open the file by its name.
    void closeDescriptor();
    // Closes it and renames it over the target; throws HostError.
    void commit();

private:
    std::string targetPath, temporaryPath;
    int descriptor = -1;
    bool committed = false;
};
