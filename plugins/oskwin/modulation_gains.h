// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// The two gain laws that turn an LFO blend x (in [-R, R]) into channel
// gains, R being the LFOs' range.
#pragma once

// Tremolo: one gain for both channels, from 1 - R at x = -R up to 1 at x = +R.
inline float tremoloGain(float x, float range) { return (1.0f - range) + (x + range) * 0.5f; }

struct PanGains {
    float left;
    float right;
};

// Panning: opposite swings around 1 - R/2; each gain lies in [1 - R, 1] and
// the two add up to 2 - R.
inline PanGains panningGains(float x, float range) {
    const float base = ((1.0f - range) + 1.0f) * 0.5f;
    const float half = x * 0.5f;
    return {base + half, base - half};
}
