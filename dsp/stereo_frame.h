// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// One stereo frame in an SSE register, left in lane 0 and right in lane 1
// (lanes 2 and 3 load as zero and are never stored): for paths that work
// both channels of a few frames side by side. Arithmetic on the register
// is the same IEEE operation per lane as on each float alone.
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
