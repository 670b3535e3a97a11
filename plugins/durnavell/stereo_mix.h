// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// DurnaVell's arithmetic of one frame, with the factors of the block's
// values. Pair is ChannelPair (for loops over many frames) or PackedPair
// (for a few frames); Shared, the type of the factors both channels share,
// is float or Pair.
#pragma once

#include "channel_pair.h"

template <class Pair, class Shared = Pair>
struct StereoMix {
    Shared centre{0.0f}, blend1{0.0f}, dry{0.0f}, blend2{0.0f};
    Shared rest1{1.0f}, rest2{1.0f};  // 1 - blend1, 1 - blend2
    // Per channel: the wet levels after the first balance, and the output
    // levels with the polarity's sign (a factor of +-1 is exact, so it may
    // be taken first).
    Pair wet{0.0f}, level{0.0f};

    // The factors as plain floats, for loops over many frames (a shared
    // factor is the same on both sides: its left value).
    StereoMix<ChannelPair, float> plain() const {
        StereoMix<ChannelPair, float> values;
        values.centre = centre.leftValue();
        values.blend1 = blend1.leftValue();
        values.dry = dry.leftValue();
        values.blend2 = blend2.leftValue();
        values.rest1 = rest1.leftValue();
        values.rest2 = rest2.leftValue();
        values.wet = wet.plain();
        values.level = level.plain();
        return values;
    }

    // The delay lines' input for input `in`: L - k * R and R - k * L.
    Pair delayInput(Pair in) const { return in - centre * in.swapped(); }

    // The output frame of input `in` and the delay lines' `delayed`, per
    // channel: m = rest1 * (dl + dr) + blend1 * d, x = wet * m + dry * in,
    // p = rest2 * (xl + xr) + blend2 * x, out = level * p.
    Pair frame(Pair in, Pair delayed) const {
        const Pair m = rest1 * delayed.sum() + blend1 * delayed;
        const Pair x = wet * m + dry * in;
        const Pair p = rest2 * x.sum() + blend2 * x;
        return level * p;
    }
};
