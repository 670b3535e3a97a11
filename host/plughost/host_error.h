// The one error type of plughost: a one-line message for the user. The
// command-line front end prints it to stderr and exits non-zero.
#pragma once

#include <stdexcept>
#include <string>

class HostError : public std::runtime_error {
public:
    explicit HostError(const std::string& message) : std::runtime_error(message) {}
};
