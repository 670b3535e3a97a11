// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// The one line for a write that failed, from the error number of the call
// that failed: what happened in a user's words ("no space left on the
// device"), never a library's own wording.
#pragma once

#include <string>

// "cannot write TARGET: <what happened>".
std::string writeFailure(const std::string& target, int error);
