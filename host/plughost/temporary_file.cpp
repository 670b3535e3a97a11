// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
#include "temporary_file.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <filesystem>

#include "host_error.h"
#include "signal_handlers.h"
#include "write_failure.h"

namespace fs = std::filesystem;

namespace {

// "." + the target's name + ".partial-PID[-N]", the name cut where the whole
// would pass the folder's limit.
std::string siblingName(const fs::path& folder, const std::string& name, int attempt) {
    long limit = pathconf(folder.empty() ? "." : folder.c_str(), _PC_NAME_MAX);
    if (limit <= 0) limit = NAME_MAX;
    std::string suffix = ".partial-" + std::to_string(getpid());
    if (attempt > 0) suffix += "-" + std::to_string(attempt);
    const size_t room = static_cast<size_t>(limit) - suffix.size() - 1;
    return "." + name.substr(0, std::min(name.size(), room)) + suffix;
}

// Holds back the signals whose handlers remove a named temporary file, so a
// name is never created without the handler knowing it.
class InterruptsHeld {
public:
    InterruptsHeld() {
        sigset_t interrupts;
        sigemptyset(&interrupts);
        for (int signal : endingSignals()) sigaddset(&interrupts, signal);
        pthread_sigmask(SIG_BLOCK, &interrupts, &previous);
    }
    ~InterruptsHeld() { pthread_sigmask(SIG_SETMASK, &previous, nullptr); }

private:
    sigset_t previous;
};

}  // namespace

TemporaryFile::TemporaryFile(const std::string& target, mode_t mode) : targetPath(target) {
    const fs::path folder = fs::path(target).parent_path();
    descriptor = open(folder.empty() ? "." : folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, mode);
    if (descriptor >= 0) {
        unnamed = true;
        return;
    }
    // No unnamed files here (or the folder cannot take one): a named file,
    // whose own error is the one to report.
    const int error = createSibling(mode);
    if (descriptor < 0) throw fileError("cannot write " + target + ": " + std::strerror(error));
}

int TemporaryFile::createSibling(mode_t mode) {
    const fs::path path(targetPath);
    const fs::path folder = path.parent_path();
    InterruptsHeld held;
    int error = 0;
    for (int attempt = 0;; ++attempt) {
        temporaryPath = (folder / siblingName(folder, path.filename().string(), attempt)).string();
        const int fd = unnamed ? -1 : open(temporaryPath.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        bool made = fd >= 0;
        if (unnamed) {
            // The nameless file gets its sibling's name, through /proc where
            // we may (any user), else by its descriptor (privileged callers).
            const std::string self = "/proc/self/fd/" + std::to_string(descriptor);
            made = linkat(AT_FDCWD, self.c_str(), AT_FDCWD, temporaryPath.c_str(), AT_SYMLINK_FOLLOW) == 0;
            if (!made && errno == ENOENT)
                made = linkat(descriptor, "", AT_FDCWD, temporaryPath.c_str(), AT_EMPTY_PATH) == 0;
        }
        error = errno;
        if (made) {
            if (!unnamed) descriptor = fd;
            removeOnSignal(temporaryPath);
            return 0;
        }
        if (error != EEXIST || attempt > 100) {
            temporaryPath.clear();  // not ours to remove
            return error;
        }
    }
}

TemporaryFile::~TemporaryFile() {
    if (committed) return;
    if (descriptor >= 0) close(descriptor);
    if (!temporaryPath.empty()) {  // named, or given its name at commit
        forgetTemporaryFile();
        unlink(temporaryPath.c_str());
    }
}

void TemporaryFile::fail(int error) const { throw fileError(writeFailure(targetPath, error)); }

void TemporaryFile::commit() {
    // Every byte on the disk first: a write the disk refuses late (EIO,
    // ENOSPC on some file systems) fails here, before the target is touched.
    if (fsync(descriptor) != 0 && errno != EINVAL && errno != EROFS) fail(errno);
    if (unnamed) {
        const int error = createSibling(0);
        if (error != 0) fail(error);
    }
    const int closing = descriptor;
    descriptor = -1;
    if (close(closing) != 0) fail(errno);
    if (rename(temporaryPath.c_str(), targetPath.c_str()) != 0) fail(errno);
    committed = true;
    forgetTemporaryFile();
}
