// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
#include "pipe_spool.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "host_error.h"
#include "write_fully.h"

bool pipeStartsWith(int fd, const std::string& mark) {
    int probe[2];
    // Blocking: tee waits for data only when neither pipe is non-blocking.
    if (pipe2(probe, O_CLOEXEC) != 0) return false;
    std::string seen;
    // A writer may have put fewer bytes than the mark in so far: wait for the
    // rest (at most about ten seconds) unless it has gone.
    for (int attempt = 0; attempt < 10000 && seen.size() < mark.size(); ++attempt) {
        const ssize_t copied = tee(fd, probe[1], mark.size(), 0);
        if (copied < 0 && errno == EINTR) continue;
        if (copied < 0 && errno == EAGAIN) {  // a non-blocking input: wait for data
            pollfd input{fd, POLLIN, 0};
            poll(&input, 1, 10);
            continue;
        }
        if (copied <= 0) break;  // not a pipe, or empty and closed
        char got[64];
        const ssize_t taken = read(probe[0], got, std::min(sizeof got, static_cast<size_t>(copied)));
        seen.assign(got, static_cast<size_t>(std::max<ssize_t>(taken, 0)));
        if (seen.size() >= mark.size()) break;
        pollfd writer{fd, POLLIN, 0};
        if (poll(&writer, 1, 0) > 0 && (writer.revents & POLLHUP)) break;
        usleep(1000);
    }
    close(probe[0]);
    close(probe[1]);
    return seen.size() >= mark.size() && seen.compare(0, mark.size(), mark) == 0;
}

int spoolToTemporaryFile(int fd, const std::string& what) {
    const char* variable = std::getenv("TMPDIR");
    const std::string folder = variable != nullptr && *variable != '\0' ? variable : "/tmp";
    int spool = open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (spool < 0) {  // a file system without unnamed files
        std::string name = folder + "/.plughost-spool-XXXXXX";
        spool = mkostemp(name.data(), O_CLOEXEC);
        if (spool >= 0) unlink(name.c_str());
    }
    const std::string cause = what + ": cannot keep the FLAC stream in a temporary file in " + folder + ": ";
    if (spool < 0) throw fileError(cause + std::strerror(errno));
    char block[65536];
    for (;;) {
        const ssize_t got = read(fd, block, sizeof block);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0 || (got > 0 && !writeFully(spool, block, static_cast<size_t>(got)))) {
            const int error = errno;
            close(spool);
            throw fileError(cause + std::strerror(error));
        }
        if (got == 0) break;
    }
    lseek(spool, 0, SEEK_SET);
    return spool;
}
