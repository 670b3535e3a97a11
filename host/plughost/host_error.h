// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// The one error type of plughost: a one-line message for the user and the
// exit code that says what kind of failure it was. The command-line front end
// prints it to stderr and exits with that code.
#pragma once

#include <stdexcept>
#include <string>

#include "exit_codes.h"

class HostError : public std::runtime_error {
public:
    explicit HostError(const std::string& message, ExitCode code = ExitCode::Usage)
        : std::runtime_error(message), exitCode(code) {}
    ExitCode code() const { return exitCode; }

private:
    ExitCode exitCode;
};

// Shorthands for the two kinds that are not the user's command line.
inline HostError fileError(const std::string& message) { return HostError(message, ExitCode::InputOutput); }
inline HostError pluginError(const std::string& message) { return HostError(message, ExitCode::PluginFailed); }
