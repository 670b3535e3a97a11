// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
#include "standard_output.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <iostream>
#include <streambuf>

#include "host_error.h"
#include "write_failure.h"
#include "write_fully.h"

namespace {

int reserved = STDOUT_FILENO;
int firstError = 0;  // of the first write to standard output that failed

// std::cout's buffer, writing to the reserved descriptor.
class DescriptorBuffer : public std::streambuf {
public:
    explicit DescriptorBuffer(int fd) : fd(fd) { setp(space, space + sizeof space); }

protected:
    int_type overflow(int_type c) override {
        if (sync() != 0) return traits_type::eof();
        if (!traits_type::eq_int_type(c, traits_type::eof())) {
            *pptr() = traits_type::to_char_type(c);
            pbump(1);
        }
        return traits_type::not_eof(c);
    }
    int sync() override {
        const size_t pending = static_cast<size_t>(pptr() - pbase());
        setp(space, space + sizeof space);
        if (pending == 0 || writeFully(fd, space, pending)) return 0;
        if (firstError == 0) firstError = fd < 0 ? EBADF : errno;
        return -1;
    }

private:
    int fd;
    char space[65536];
};

}  // namespace

void reserveStandardOutput() {
    const int copy = fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 3);
    // Descriptor 1 gets standard error, or /dev/null where there is none, so
    // no file opened later takes its number.
    int sink = fcntl(STDERR_FILENO, F_GETFD) >= 0 ? STDERR_FILENO : open("/dev/null", O_WRONLY);
    if (sink >= 0 && sink != STDOUT_FILENO) {
        dup2(sink, STDOUT_FILENO);
        if (sink != STDERR_FILENO) close(sink);
    }
    reserved = copy;
    // Never freed (without a standard output, every write fails: EBADF): the stream flushes through it after main returns.
    static DescriptorBuffer* const buffer = new DescriptorBuffer(copy);
    std::cout.rdbuf(buffer);
}

int standardOutputFd() { return reserved; }

void finishStandardOutput() {
    std::cout.flush();
    if (std::cout) return;
    throw fileError(writeFailure("standard output", firstError));
}

bool namesStandardOutput(const std::string& path) {
    const std::string name = std::filesystem::path(path).lexically_normal().string();
    return name == "/dev/stdout" || name == "/dev/fd/1" || name == "/proc/self/fd/1" ||
           name == "/proc/" + std::to_string(getpid()) + "/fd/1" || name == "/proc/thread-self/fd/1";
}
