// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// Level figures of a stereo signal, over both channels.
#pragma once

#include "plugin_instance.h"

struct SignalLevels {
    double peak = 0.0;  // largest magnitude
    double rms = 0.0;   // over all samples of both channels
};

SignalLevels measureLevels(const StereoBuffer& audio);

// 20·log10(level), with silence shown as -inf.
double toDecibels(double level);

// The largest |a - b| over both channels (the shorter length counts).
double largestDifference(const StereoBuffer& a, const StereoBuffer& b);
