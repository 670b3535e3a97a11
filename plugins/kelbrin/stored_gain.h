// The gain as the compressor stores it for the next frame's automatic
// release, static_cast<float>(gain), held in a double. From the smallest
// normal float up the rounding (to nearest, ties to even) is done on the
// bits in a vector register, a few cycles sooner than the two conversions,
// which the automatic release waits for.
#pragma once

#include <cfloat>

#include "float_bits.h"

inline double storedGainOf(double gain) {
#if defined(__GNUC__)
    if (gain >= float_rounding::kSmallestNormal && gain <= static_cast<double>(FLT_MAX)) {
        typedef double DoublePair __attribute__((vector_size(16)));
        const DoublePair value = {gain, 0.0};
        return ((DoublePair)floatRoundedBitsTiesToEven((Int64Pair)value))[0];
    }
#endif
    return static_cast<float>(gain);
}
