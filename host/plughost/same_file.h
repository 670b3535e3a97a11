// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// Refuses a rendering whose output would replace its own input. OUT is the
// input when, after its symlinks, it is the very directory entry IN reads
// (through "./x", an absolute path, a symlink, /proc/self/cwd), or the same
// file as standard input when IN is "-" (no name to compare: refused
// whenever the file is the same), or when OUT is "-" and standard output is
// the input file. A hard link to the input is another entry: the output's
// rename replaces that entry only, and the input keeps its bytes.
#pragma once

#include <string>

// Throws HostError (input/output) when writing `out` would destroy `in`.
void refuseOutputOverInput(const std::string& in, const std::string& out);
