// The bit pattern of a double and back, for arithmetic on exponent and
// mantissa fields.
#pragma once

#include <cstdint>
#include <cstring>

inline uint64_t doubleBits(double value) {
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

inline double doubleFromBits(uint64_t bits) {
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}
