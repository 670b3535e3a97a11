// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
#include "write_failure.h"

#include <cerrno>
#include <cstring>

namespace {

std::string whatHappened(int error) {
    switch (error) {
        case ENOSPC: return "no space left on the device";
        case EDQUOT: return "the disk quota is used up";
        case EFBIG: return "the file would pass the file-size limit (ulimit -f)";
        case EIO: return "the device reported an input/output error";
        case EPIPE: return "the reader has gone (broken pipe)";
        case EBADF: return "it is closed";
        case EROFS: return "the file system is read-only";
        case 0: return "the write failed";
        default: return std::strerror(error);
    }
}

}  // namespace

std::string writeFailure(const std::string& target, int error) {
    return "cannot write " + target + ": " + whatHappened(error);
}
