// Flush of zero and subnormal results to +0: a 32-bit value whose exponent
// field (mask 0x7f800000) is all zero becomes +0.
#pragma once

#include <cstdint>
#include <cstring>

inline float flushSubnormal(float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return (bits & 0x7f800000u) == 0 ? 0.0f : value;
}
