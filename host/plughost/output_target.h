// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// Where a rendering goes, decided from what OUT is:
// - "-": standard output, written as a stream (so are /dev/stdout, /dev/fd/1
//   and /proc/self/fd/1, directly or through symlinks);
// - a device, FIFO or socket: opened and written as a stream, never replaced;
// - a symlink: followed to its target, which is then judged the same way;
// - a new path or a regular file: written through a temporary file beside it
//   and renamed into place at the end (keeping the old file's permissions);
//   a file whose permission bits do not let us write it is refused, even when
//   running as root, and so is a folder.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "temporary_file.h"

// Where OUT leads after its symlinks: "-" for standard output, else the path
// the file is written at. Throws HostError for a broken chain of links.
std::filesystem::path outputPath(const std::string& out);

class OutputTarget {
public:
    // Throws HostError (input/output) naming OUT and the cause.
    explicit OutputTarget(const std::string& out);
    ~OutputTarget();
    OutputTarget(const OutputTarget&) = delete;
    OutputTarget& operator=(const OutputTarget&) = delete;

    int fd() const;
    // Written front to back, with no going back to fix a header.
    bool isStream() const { return !temporary; }
    const std::string& name() const { return given; }
    // Puts the finished output in place; throws HostError.
    void commit();

private:
    std::string given;
    std::unique_ptr<TemporaryFile> temporary;
    int streamFd = -1;
    bool ownsStream = false;
};
