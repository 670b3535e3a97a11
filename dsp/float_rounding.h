// Rounding a double to float precision on its bits, the result kept in a
// double: round to nearest, ties to even, the rule of a float conversion.
// From the smallest normal float up to FLT_MAX the result has the same bits
// as static_cast<double>(static_cast<float>(x)); below that range the float
// grid is coarser and callers convert instead. Working on the bits keeps a
// value that is fed back (a filter's output, a stored gain) in a double, with
// an integer add and mask in place of two conversions.
#pragma once

#include <cstdint>

#include "double_bits.h"

namespace float_rounding {

// A float keeps 23 of the double's 52 fraction bits: 29 are dropped.
constexpr int kDroppedBits = 29;
constexpr uint64_t kHalfUnitLess = (uint64_t{1} << (kDroppedBits - 1)) - 1;  // just below half the lowest kept bit
constexpr uint64_t kKeptBits = ~((uint64_t{1} << kDroppedBits) - 1);
constexpr double kSmallestNormal = 0x1p-126;

}  // namespace float_rounding

// The bits of a double rounded to float precision, ties to even: just below
// half a unit is added, plus one where the lowest kept bit is set (so an
// exact tie carries only towards the even neighbour), and the dropped bits
// are cleared. A carry into the exponent gives the next power of two.
inline uint64_t floatRoundedBitsTiesToEven(uint64_t bits) {
    using namespace float_rounding;
    return (bits + kHalfUnitLess + ((bits >> kDroppedBits) & 1)) & kKeptBits;
}

#if defined(__GNUC__)
// The same on two doubles' bits side by side (a vector register).
typedef int64_t Int64Pair __attribute__((vector_size(16)));

inline Int64Pair floatRoundedBitsTiesToEven(Int64Pair bits) {
    using namespace float_rounding;
    const Int64Pair halfUnitLess = {int64_t(kHalfUnitLess), int64_t(kHalfUnitLess)};
    const Int64Pair keptBits = {int64_t(kKeptBits), int64_t(kKeptBits)};
    const Int64Pair one = {1, 1};
    return (bits + halfUnitLess + ((bits >> kDroppedBits) & one)) & keptBits;
}
#endif

// x rounded to float precision, ties to even; for |x| from the smallest
// normal float up to FLT_MAX (and zero).
inline double roundedToFloatTiesToEven(double x) { return doubleFromBits(floatRoundedBitsTiesToEven(doubleBits(x))); }
