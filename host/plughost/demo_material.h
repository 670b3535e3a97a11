// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// The demo's test signal, made here so the demo needs no files: a drum-like
// pattern, then a chord, then a noise sweep, at 44.1 kHz in stereo.
#pragma once

#include "plugin_instance.h"

constexpr int kDemoSampleRate = 44100;

// About four and a half seconds; the same every time.
StereoBuffer demoMaterial();
