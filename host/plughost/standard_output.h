// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// Standard output carries plughost's own output only (a rendering to "-",
// info's text and JSON, the tables). Plug-ins share the process and may print,
// so at start plughost keeps a private descriptor for standard output, points
// descriptor 1 (and with it C's stdout) at standard error, and sends std::cout
// to the private descriptor. What a plug-in prints through C's stdio or
// descriptor 1 then lands on standard error.
#pragma once

#include <string>

// Call once, first thing in main.
void reserveStandardOutput();

// Flushes what plughost printed; throws HostError (input/output) when any of
// it could not be written (a full device, a closed standard output).
void finishStandardOutput();

// Where our standard output goes; -1 when plughost was started without one.
int standardOutputFd();

// Whether `path` names standard output itself (/dev/stdout, /dev/fd/1,
// /proc/self/fd/1), which after reserveStandardOutput would open standard
// error instead.
bool namesStandardOutput(const std::string& path);
