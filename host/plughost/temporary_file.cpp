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

}  // namespace

TemporaryFile::TemporaryFile(const std::string& target, mode_t mode) : targetPath(target) {
    const fs::path path(target);
    const fs::path folder = path.parent_path();
    // An interrupt between creating the file and naming it to the handler
    // would leave it behind: both happen with the interrupts held back.
    sigset_t interrupts, previous;
    sigemptyset(&interrupts);
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&interrupts, signal);
    pthread_sigmask(SIG_BLOCK, &interrupts, &previous);
    int error = 0;
    for (int attempt = 0; descriptor < 0; ++attempt) {
        temporaryPath = (folder / siblingName(folder, path.filename().string(), attempt)).string();
        descriptor = open(temporaryPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        error = errno;
        if (descriptor < 0 && (error != EEXIST || attempt > 100)) break;
    }
    if (descriptor >= 0) removeOnSignal(temporaryPath);
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    if (descriptor < 0) throw fileError("cannot write " + target + ": " + std::strerror(error));
}

TemporaryFile::~TemporaryFile() {
    if (committed) return;
    closeDescriptor();
    forgetTemporaryFile();
    unlink(temporaryPath.c_str());
}

void TemporaryFile::closeDescriptor() {
    if (descriptor >= 0) close(descriptor);
    descriptor = -1;
}

void TemporaryFile::commit() {
    if (descriptor >= 0 && close(descriptor) != 0) {
        descriptor = -1;
        throw fileError("cannot write " + targetPath + ": " + std::strerror(errno));
    }
    descriptor = -1;
    if (rename(temporaryPath.c_str(), targetPath.c_str()) != 0)
        throw fileError("cannot write " + targetPath + ": " + std::strerror(errno));
    committed = true;
    forgetTemporaryFile();
}
