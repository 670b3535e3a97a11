// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// FLAC cannot be decoded from a pipe by libsndfile (its decoder looks back at
// the start), so a FLAC stream on a pipe is first copied to an unnamed
// temporary file, which costs disk, not memory. Other types stream as they
// come: the pipe is looked at without taking anything from it.
#pragma once

#include <string>

// Whether the pipe `fd` starts with `mark`, looked at with tee(2), so its
// bytes stay for the next reader. False for what is not a pipe.
bool pipeStartsWith(int fd, const std::string& mark);

// Copies what is left on `fd` into an unnamed file in $TMPDIR (else /tmp)
// and returns its descriptor, at the start. `what` names the input in
// errors; throws HostError (input/output).
int spoolToTemporaryFile(int fd, const std::string& what);
