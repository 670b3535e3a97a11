// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// Writes all of a buffer to a file descriptor, retrying short writes and
// interruptions. Safe in a signal handler (write(2) only).
#pragma once

#include <cstddef>

// False when the descriptor takes no more (errno tells why).
bool writeFully(int fd, const void* data, size_t size);
