// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// The two gain laws that turn an LFO blend x (in [-R, R]) into channel
// gains, R being the LFOs' range.
#pragma once

struct PanGains {
    float left;
    float right;
};

// Both laws at one range, with the terms that depend on the range alone
// worked out once (a block's range is fixed), so a frame does only what
// depends on x.
struct ModulationGains {
    explicit ModulationGains(float range = 1.0f)
        : range(range), trough(1.0f - range), panCentre((trough + 1.0f) * 0.5f) {}

    // Tremolo: one gain for both channels, from 1 - R at x = -R up to 1 at
    // x = +R.
    float tremolo(float x) const { return trough + (x + range) * 0.5f; }
    // Panning: opposite swings around 1 - R/2; each gain lies in [1 - R, 1]
    // and the two add up to 2 - R.
    PanGains panning(float x) const {
        const float half = x * 0.5f;
        return {panCentre + half, panCentre - half};
    }

    float range;
    float trough;     // 1 - R, the lowest gain
    float panCentre;  // 1 - R/2, where both panning gains meet
};

inline float tremoloGain(float x, float range) { return ModulationGains(range).tremolo(x); }
inline PanGains panningGains(float x, float range) { return ModulationGains(range).panning(x); }
