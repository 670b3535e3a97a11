// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// The length a WAV (RIFF, RF64) or AIFF file's header gives, read from the
// header itself. libsndfile quietly cuts a length that runs past the end of
// the file to what is there, so a file that ends early cannot be told from
// its answer alone.
#pragma once

#include <cstdint>

// The frames the header of the file open on `fd` claims (read with pread, so
// the descriptor's position stays); -1 for another type, a header that says
// "until the end" (a stream's placeholder), or one that cannot be read.
int64_t declaredFrames(int fd);
