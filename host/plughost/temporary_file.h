// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// A new file beside a target, written and then put in place over it, so a
// failed or interrupted run never leaves a partial target. Where the folder's
// file system allows, the file has no name until it is committed (O_TMPFILE),
// so the kernel removes it however the process ends (a signal, a plug-in's
// _exit, a file-size limit). Elsewhere it is a hidden sibling whose name fits
// the folder's name limit, removed by the signals that end a run
// (signal_handlers.h). Either way commit() checks that every byte reached the
// disk (fsync, close) before the target is replaced.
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
    // Whether it is still nameless (removed by the kernel if the process dies).
    bool isUnnamed() const { return unnamed; }
    // Flushes it to the disk, closes it and puts it over the target; throws
    // HostError, leaving the target as it was.
    void commit();

private:
    // Gives the file its hidden sibling's name (creating a named file with
    // `mode`, or linking the unnamed one there) and tells the signal handlers;
    // 0, or the error number of the failure.
    int createSibling(mode_t mode);
    [[noreturn]] void fail(int error) const;

    std::string targetPath, temporaryPath;
    int descriptor = -1;
    bool unnamed = false;
    bool committed = false;
};
