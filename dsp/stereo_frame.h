// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// One stereo frame in an SSE register, left in lane 0 and right in lane 1
// (lanes 2 and 3 load as zero and are never stored), and the levels that
// scale such a frame: for paths that work both channels of a few frames
// side by side. Arithmetic on the register is the same IEEE operation per
// lane as on each float alone.
#pragma once

#if defined(__SSE2__)
#include <emmintrin.h>

inline __m128 loadStereoFrame(const float& left, const float& right) {
    return _mm_unpacklo_ps(_mm_load_ss(&left), _mm_load_ss(&right));
}

inline void storeStereoFrame(__m128 frame, float& left, float& right) {
    _mm_store_ss(&left, frame);
    _mm_store_ss(&right, _mm_shuffle_ps(frame, frame, 1));
}
#endif

// A level (a gain, a mix share) for both channels of a stereo frame, held in
// all four lanes, so that a frame path loads it as one register (unaligned:
// the owner may have 8-byte alignment only); plain code reads it as a float.
class FrameLevel {
public:
    FrameLevel(float value = 0.0f) : lanes{value, value, value, value} {}
    operator float() const { return lanes[0]; }
#if defined(__SSE2__)
    __m128 frame() const { return _mm_loadu_ps(lanes); }
#endif

private:
    float lanes[4];
};
