// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// A test's stand-in for a file system without unnamed temporary files (older
// network and FAT file systems): preloaded into plughost (LD_PRELOAD), it
// refuses open(O_TMPFILE) as such a file system does, with EOPNOTSUPP, and
// passes every other open on. plughost must then fall back to its named file.
#include <dlfcn.h>
#include <fcntl.h>

#include <cerrno>
#include <cstdarg>

namespace {

using OpenFunction = int (*)(const char*, int, ...);

int openUnlessUnnamed(OpenFunction real, const char* path, int flags, mode_t mode) {
    if ((flags & O_TMPFILE) == O_TMPFILE) {
        errno = EOPNOTSUPP;
        return -1;
    }
    return real(path, flags, mode);
}

mode_t modeArgument(int flags, va_list arguments) {
    return (flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE ? static_cast<mode_t>(va_arg(arguments, int)) : 0;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) int open(const char* path, int flags, ...) {
    static const OpenFunction real = reinterpret_cast<OpenFunction>(dlsym(RTLD_NEXT, "open"));
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = modeArgument(flags, arguments);
    va_end(arguments);
    return openUnlessUnnamed(real, path, flags, mode);
}

// The same function under its large-file name (one and the same on 64-bit systems).
extern "C" __attribute__((visibility("default"), alias("open"))) int open64(const char* path, int flags, ...);
