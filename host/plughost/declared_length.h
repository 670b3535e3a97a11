// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// The length an audio file's header gives, read from the header itself, for
// WAV (RIFF, RIFX), RF64/BW64, Wave64, AIFF/AIFC, CAF and AU. libsndfile
// quietly cuts a length that runs past the end of the file to what is
// there, so a file that ends early cannot be told from its answer alone.
// Only a type's own "length unknown" mark is taken as no claim: a data size
// of 0xFFFFFFFF in WAV and AU (a stream's), all ones in RF64's ds64, -1 in
// CAF. Every other size, however large, is a claim.
#pragma once

#include <cstdint>

struct DeclaredLength {
    int64_t frames = -1;      // the frames the header claims; -1: no claim
    uint64_t dataOffset = 0;  // where the samples start
    uint64_t frameBytes = 0;  // bytes a frame takes; 0: not constant (compressed)
};

// What the header of the file open on `fd` claims (read with pread, so the
// descriptor's position stays); no claim for another type, a header that
// says "until the end", or one that cannot be read.
DeclaredLength declaredLength(int fd);

// The frames a file of `fileBytes` holds of what `length` claims (at most the
// claim); -1 when that cannot be told from the sizes alone.
int64_t heldFrames(const DeclaredLength& length, uint64_t fileBytes);
