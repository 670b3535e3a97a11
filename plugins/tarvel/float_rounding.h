// The biquad's sum, taken in double, becomes a 32-bit output here: rounded
// to float precision and flushed to +0 when the float would be zero or
// subnormal. From the smallest normal float up, the rounding works on the
// bits of the double (24 significant bits kept), so the result stays a
// double and the feedback path needs no conversion; halfway cases go away
// from zero there (a float conversion would pick the even neighbour, one
// unit in the last place apart, in those rare cases). Below, where the
// float grid is coarser, the conversion itself decides between the
// smallest normal float and the flush.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>

#include "flush.h"

namespace float_rounding {

constexpr uint64_t kHalfUnit = uint64_t{1} << 28;           // half of the lowest kept bit
constexpr uint64_t kKeptBits = ~((uint64_t{1} << 29) - 1);  // a float keeps 52 - 29 fraction bits
constexpr double kSmallestNormal = 0x1p-126;

}  // namespace float_rounding

inline double roundedToFloat(double sum) {
    if (!(std::fabs(sum) >= float_rounding::kSmallestNormal))  // also NaN
        return flushSubnormal(static_cast<float>(sum));
    uint64_t bits;
    std::memcpy(&bits, &sum, sizeof bits);
    bits = (bits + float_rounding::kHalfUnit) & float_rounding::kKeptBits;
    double rounded;
    std::memcpy(&rounded, &bits, sizeof rounded);
    return rounded;
}
