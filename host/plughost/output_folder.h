// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// The error for a folder that demo and plot cannot write into: an existing
// file in its place, or a folder that cannot be created (read-only, no
// permission). Always an input/output error, never a usage one.
#pragma once

#include <string>
#include <system_error>

#include "host_error.h"

// `error` is what creating the folder gave (may be empty).
HostError folderError(const std::string& folder, const std::error_code& error);
