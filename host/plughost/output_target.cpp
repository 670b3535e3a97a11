// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
#include "output_target.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>

#include "host_error.h"
#include "standard_output.h"
#include "write_failure.h"

namespace fs = std::filesystem;

namespace {

bool inGroup(gid_t group) {
    if (group == getegid()) return true;
    const int count = getgroups(0, nullptr);
    if (count <= 0) return false;
    std::vector<gid_t> groups(static_cast<size_t>(count));
    const int got = getgroups(count, groups.data());
    for (int i = 0; i < got; ++i)
        if (groups[i] == group) return true;
    return false;
}

// What the file's owner allowed, read as for any user: root gets no pass, so
// a read-only file or another user's file is never replaced.
bool permissionBitsLetUsWrite(const struct stat& file) {
    if (file.st_uid == geteuid()) return file.st_mode & S_IWUSR;
    if (inGroup(file.st_gid)) return file.st_mode & S_IWGRP;
    return file.st_mode & S_IWOTH;
}

}  // namespace

fs::path outputPath(const std::string& out) {
    if (out == "-") return out;
    fs::path path(out);
    for (int hops = 0; hops < 40; ++hops) {
        if (namesStandardOutput(path.string())) return "-";
        std::error_code error;
        if (!fs::is_symlink(fs::symlink_status(path, error))) return path;
        const fs::path link = fs::read_symlink(path, error);
        if (error) throw fileError("cannot write " + out + ": " + error.message());
        path = link.is_absolute() ? link : path.parent_path() / link;
    }
    throw fileError("cannot write " + out + ": too many levels of symbolic links");
}

OutputTarget::OutputTarget(const std::string& out) : given(out) {
    const fs::path target = outputPath(out);
    if (target == "-") {
        streamFd = standardOutputFd();
        if (streamFd < 0) throw fileError("cannot write " + out + ": plughost was started without standard output");
        return;
    }
    const std::string cause = "cannot write " + out + ": ";
    struct stat file {};
    if (stat(target.c_str(), &file) != 0) {
        if (errno != ENOENT) throw fileError(cause + std::strerror(errno));
        temporary = std::make_unique<TemporaryFile>(target.string());
        return;
    }
    if (S_ISDIR(file.st_mode)) throw fileError(cause + "it is a folder");
    if (S_ISREG(file.st_mode)) {
        if (!permissionBitsLetUsWrite(file))
            throw fileError(cause + "the file is not writable by you (" +
                            "its permissions do not allow it); it is left alone");
        // The same test the kernel makes (read-only file systems, attributes).
        const int probe = open(target.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (probe < 0) throw fileError(cause + std::strerror(errno));
        close(probe);
        temporary = std::make_unique<TemporaryFile>(target.string(), file.st_mode & 07777);
        // The new file keeps the old one's permissions and owner, where we may set them.
        if (fchmod(temporary->fd(), file.st_mode & 07777) != 0) { /* the umask's mode stays */
        }
        if (file.st_uid != geteuid() || file.st_gid != getegid())
            if (fchown(temporary->fd(), file.st_uid, file.st_gid) != 0) { /* ours, then */
            }
        return;
    }
    // Devices, FIFOs and sockets are written in place, as a stream.
    streamFd = open(target.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
    if (streamFd < 0) throw fileError(cause + std::strerror(errno));
    ownsStream = true;
}

OutputTarget::~OutputTarget() {
    if (ownsStream) close(streamFd);
}

int OutputTarget::fd() const { return temporary ? temporary->fd() : streamFd; }

void OutputTarget::commit() {
    if (temporary) {
        temporary->commit();
        return;
    }
    if (ownsStream) {
        const int fd = streamFd;
        ownsStream = false;
        if (close(fd) != 0) throw fileError(writeFailure(given, errno));
    }
}
