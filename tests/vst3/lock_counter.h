// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// Counts the locks (mutexes, read-write locks, spin locks, semaphores,
// condition waits) the counting thread takes while counting is on. The test
// executable defines the POSIX lock functions itself and forwards them to
// the C library, so calls from inside the plug-in libraries are counted too.
#pragma once

#include <cstddef>

void startCountingLocks();
size_t stopCountingLocks();
